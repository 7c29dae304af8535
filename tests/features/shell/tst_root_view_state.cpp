#include "core/storage/safe_storage.h"
#include "features/shell/root_view_state.h"
#include "offline_session.h"
#include "standin_server.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using zuvo::ComplianceService;
using zuvo::RootViewState;
using zuvo::SafeStorage;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;
using Restore = RootViewState::RestoreStatus;
using View = RootViewState::View;

// A signal that a test fires when a waiting step may go on.
class Gate : public QObject
{
    Q_OBJECT

signals:
    void open();
};

Q_DECLARE_METATYPE(std::optional<QString>)

// A session scope whose version check the stand-in answers with `reply`.
struct VersionCheckServer
{
    StandinServer server;
    std::unique_ptr<zuvo::AppState> session;

    explicit VersionCheckServer(const StandinReply &reply)
    {
        if (!server.start())
            qFatal("stand-in server cannot listen");
        server.respond("GET", QStringLiteral("/zuvo/version/check"), reply);
        session = zuvo::testing::offlineSession(SafeStorage::inMemory(), server.host());
    }

    qsizetype checks() const
    {
        return server.requestsTo("GET", QStringLiteral("/zuvo/version/check")).size();
    }
};

class TestRootViewState : public QObject
{
    Q_OBJECT

private slots:
    void firstApplicableRuleWins_data()
    {
        QTest::addColumn<Restore>("restore");
        QTest::addColumn<QString>("forceUpdate");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("session");
        QTest::addColumn<View>("view");
        const QString v = QStringLiteral("1.2.0");
        QTest::newRow("restore running beats everything")
            << Restore::Running << v << false << false << View::Progress;
        QTest::newRow("restore failed beats update")
            << Restore::Failed << v << false << true << View::RestoreFailed;
        QTest::newRow("update beats consent")
            << Restore::Finished << v << false << true << View::ForceUpdate;
        QTest::newRow("consent beats a stored session")
            << Restore::Finished << QString() << false << true << View::Consent;
        QTest::newRow("sign-in") << Restore::Finished << QString() << true << false << View::SignIn;
        QTest::newRow("home") << Restore::Finished << QString() << true << true << View::Home;
    }

    void firstApplicableRuleWins()
    {
        QFETCH(Restore, restore);
        QFETCH(QString, forceUpdate);
        QFETCH(bool, agreed);
        QFETCH(bool, session);
        QFETCH(View, view);
        RootViewState state;
        state.setHasSession(session);
        state.setAgreed(agreed);
        state.setForceUpdateVersion(forceUpdate);
        state.setRestoreStatus(restore);
        QCOMPARE(state.view(), view);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("lower");
        const QString running = QStringLiteral("1.1.18");
        QTest::newRow("equal") << running << QStringLiteral("1.1.18") << false;
        QTest::newRow("patch above") << running << QStringLiteral("1.1.19") << true;
        QTest::newRow("minor above, two parts") << running << QStringLiteral("1.2") << true;
        QTest::newRow("major above, one part") << running << QStringLiteral("2") << true;
        QTest::newRow("1.1") << running << QStringLiteral("1.1") << false;
        QTest::newRow("1.1.17.9") << running << QStringLiteral("1.1.17.9") << false;
        QTest::newRow("fourth part ignored") << running << QStringLiteral("1.1.18.5") << false;
        QTest::newRow("letters count as 0")
            << QStringLiteral("1.x.18") << QStringLiteral("1.0.18") << false;
        QTest::newRow("1.x.18 below 1.1.0")
            << QStringLiteral("1.x.18") << QStringLiteral("1.1.0") << true;
        QTest::newRow("letters only") << running << QStringLiteral("abc") << false;
        QTest::newRow("empty") << running << QString() << false;
        QTest::newRow("numeric, not text order")
            << QStringLiteral("1.1.9") << QStringLiteral("1.1.10") << true;
        QTest::newRow("larger first part decides")
            << QStringLiteral("2.0.0") << QStringLiteral("1.9.99") << false;
    }

    void versionComparison()
    {
        QFETCH(QString, running);
        QFETCH(QString, minimum);
        QFETCH(bool, lower);
        QCOMPARE(RootViewState::versionLowerThan(running, minimum), lower);
    }

    void minimumVersionForcesTheUpdateOnlyWhenHigher()
    {
        RootViewState state;
        state.setRestoreStatus(Restore::Finished);
        state.applyMinVersion(QStringLiteral("1.1.18"), std::nullopt);
        state.applyMinVersion(QStringLiteral("1.1.18"), QString());
        state.applyMinVersion(QStringLiteral("1.1.18"), QStringLiteral("1.1.18"));
        QVERIFY(state.forceUpdateVersion().isEmpty());
        QCOMPARE(state.view(), View::SignIn);

        state.applyMinVersion(QStringLiteral("1.1.18"), QStringLiteral("1.2"));
        QCOMPARE(state.view(), View::ForceUpdate);
        QCOMPARE(state.forceUpdateMessage(),
                 QStringLiteral("当前版本过低，请升级到 1.2 及以上版本后继续使用"));
    }

    void downloadPageIsOnTheInstanceHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("host") << QStringLiteral("chat.example.cn")
                              << QUrl(QStringLiteral("https://chat.example.cn/download/"));
        QTest::newRow("host and port") << QStringLiteral("127.0.0.1:8443")
                                       << QUrl(QStringLiteral("https://127.0.0.1:8443/download/"));
        QTest::newRow("no host") << QString() << QUrl();
        QTest::newRow("path in the host") << QStringLiteral("evil.example/x?y=") << QUrl();
    }

    void downloadPageIsOnTheInstanceHost()
    {
        QFETCH(QString, host);
        QFETCH(QUrl, url);
        RootViewState state;
        state.setInstanceHost(host);
        QCOMPARE(state.downloadUrl(), url);
    }

    void restoreDecidesConsent_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("consentSignals");
        QTest::newRow("agreed") << std::optional<QString>(QStringLiteral("1")) << View::SignIn << 1;
        QTest::newRow("other text")
            << std::optional<QString>(QStringLiteral("true")) << View::Consent << 0;
        QTest::newRow("nothing stored") << std::optional<QString>() << View::Consent << 0;
    }

    void restoreDecidesConsent()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(View, view);
        QFETCH(int, consentSignals);
        SafeStorage storage = SafeStorage::inMemory();
        QCoro::waitFor(storage.write(QStringLiteral("compliance_agreed_ugc_v2"), stored));
        ComplianceService service(storage);
        RootViewState state;
        QSignalSpy consent(&state, &RootViewState::consentAccepted);
        QCOMPARE(state.view(), View::Progress);
        QCoro::waitFor(state.restore(&service));
        QCOMPARE(state.view(), view);
        QCOMPARE(consent.count(), consentSignals);

        // The restore runs once per run.
        QCoro::waitFor(
            storage.write(QStringLiteral("compliance_agreed_ugc_v2"), QStringLiteral("1")));
        QCoro::waitFor(state.restore(&service));
        QCOMPARE(state.view(), view);
    }

    void aFailingStepFailsTheRestoreAtOnce()
    {
        ComplianceService service(SafeStorage::inMemory());
        RootViewState state;
        Gate neverEnds;
        VersionCheckServer version(StandinReply::json({ { "min_version", "9.9.9" } }));
        state.setSession(version.session.get());
        state.addRestoreStep([&neverEnds]() -> QCoro::Task<void> { return waitFor(&neverEnds); });
        state.addRestoreStep([]() -> QCoro::Task<void> { return failing(); });
        QSignalSpy consent(&state, &RootViewState::consentAccepted);
        state.startRestore(&service);
        // Failed although another step is still running.
        QCOMPARE(state.view(), View::RestoreFailed);
        emit neverEnds.open();
        QTest::qWait(10);
        QCOMPARE(state.view(), View::RestoreFailed);
        QCOMPARE(version.checks(), 0);
        QCOMPARE(consent.count(), 0);
    }

    void versionCheckNeverFailsTheStart_data()
    {
        QTest::addColumn<StandinReply>("answer");
        QTest::addColumn<View>("view");
        QTest::newRow("higher minimum")
            << StandinReply::json({ { "min_version", "1.1.19" } }) << View::ForceUpdate;
        QTest::newRow("no minimum") << StandinReply::json(boost::json::object()) << View::Consent;
        QTest::newRow("error") << StandinReply::error(500, "InternalError") << View::Consent;
        QTest::newRow("time limit") << StandinReply::json({ { "min_version", "9.9.9" } })
                                           .heldBy(std::make_shared<zuvo::testing::StandinHold>())
                                    << View::Consent;
    }

    void versionCheckNeverFailsTheStart()
    {
        QFETCH(StandinReply, answer);
        QFETCH(View, view);
        ComplianceService service(SafeStorage::inMemory());
        VersionCheckServer version(answer);
        RootViewState state;
        state.setSession(version.session.get());
        // Only the held answer meets the limit: a first TLS handshake alone
        // can take longer than that (Schannel under Wine).
        state.setVersionCheckTimeoutMs(answer.hold ? 30 : 10000);
        QCoro::waitFor(state.restore(&service));
        QCOMPARE(state.view(), view);
        QCOMPARE(state.restoreStatus(), Restore::Finished);
        QTRY_COMPARE(version.checks(), 1);
    }

    void acceptanceLeadsOnWithTheStoredSession()
    {
        ComplianceService service(SafeStorage::inMemory());
        RootViewState state;
        state.setHasSession(true); // restored session, consent still missing
        QCoro::waitFor(state.restore(&service));
        QCOMPARE(state.view(), View::Consent);

        QSignalSpy consent(&state, &RootViewState::consentAccepted);
        state.acceptConsent();
        state.acceptConsent(); // a second write of the flag finishing later
        QCOMPARE(consent.count(), 1);
        QCOMPARE(state.view(), View::Home); // no new sign-in
    }

private:
    static QCoro::Task<void> waitFor(Gate *gate) { co_await qCoro(gate, &Gate::open); }
    static QCoro::Task<void> failing()
    {
        throw std::runtime_error("restore step failed");
        co_return;
    }
};

QTEST_MAIN(TestRootViewState)
#include "tst_root_view_state.moc"
