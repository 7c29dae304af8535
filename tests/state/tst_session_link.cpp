#include "session_fixture.h"

#include <QFile>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using zuvo::testing::SessionFixture;
using zuvo::testing::StandinReply;
namespace json = boost::json;

namespace {

QStringList typesOf(const QSignalSpy &spy)
{
    QStringList types;
    for (const QList<QVariant> &arguments : spy) {
        const json::object event = arguments.at(0).value<json::object>();
        const json::value *type = event.if_contains("type");
        types.append(type && type->is_string()
                         ? QString::fromStdString(std::string(type->get_string()))
                         : QString());
    }
    return types;
}

QList<int> waits(const QSignalSpy &spy, int count)
{
    QList<int> list;
    for (int i = 0; i < count && i < spy.size(); ++i)
        list.append(spy.at(i).at(0).toInt());
    return list;
}

void signIn(SessionFixture &f)
{
    QVERIFY(QCoro::waitFor(
        f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
    QVERIFY(f.waitConnected());
}

} // namespace

class TestSessionLink : public QObject
{
    Q_OBJECT

private slots:
    void eventsArePublishedInOrder()
    {
        SessionFixture f;
        QSignalSpy events(f.state.get(), &AppState::eventPublished);
        signIn(f);
        const json::object typing { { "type", "ChannelStartTyping" },
                                    { "id", "c1" },
                                    { "user", "u2" } };
        f.link.send(json::object { { "type", "Message" }, { "_id", "m1" }, { "channel", "c1" } });
        f.link.send(typing);
        f.link.send(typing);
        f.link.send(json::object { { "type", "UserUpdate" }, { "id", "u2" } });

        QTRY_COMPARE(typesOf(events).filter(QStringLiteral("Update")).size(), 1);
        QStringList types = typesOf(events);
        types.removeAll(QStringLiteral("Ready"));
        QCOMPARE(
            types,
            (QStringList { QStringLiteral("Message"), QStringLiteral("ChannelStartTyping"),
                           QStringLiteral("ChannelStartTyping"), QStringLiteral("UserUpdate") }));
        QCOMPARE(f.state->lastEvent()->at("type").as_string(), "UserUpdate");
    }

    // The server's "Logout" ends the session and is not passed on; an
    // unauthorised answer arriving with it ends nothing more.
    void logoutFrameEndsTheSessionOnce()
    {
        SessionFixture f;
        signIn(f);
        QTRY_VERIFY(QFile::exists(f.cacheFile()));
        QSignalSpy events(f.state.get(), &AppState::eventPublished);
        int signOuts = 0;
        connect(&f.auth(), &AuthController::stateChanged, &f.auth(), [&] {
            if (!f.authState().signedIn())
                ++signOuts;
        });
        f.server.respond("GET", QStringLiteral("/api/users/@me"),
                         StandinReply::error(401, "Unauthorized").after(150));
        bool refreshed = true;
        bool refreshDone = false;
        [](AuthController *auth, bool *result, bool *done) -> QCoro::Task<void> {
            *result = co_await auth->refreshSelf();
            *done = true;
        }(&f.auth(), &refreshed, &refreshDone);

        f.link.send(json::object { { "type", "Logout" } });
        QTRY_VERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!QFile::exists(f.cacheFile()));
        QVERIFY(!f.state->ready());
        QCOMPARE(f.state->connectionState(), WsStatus::disconnected);
        QVERIFY(!f.state->stoatClient()->token());
        QVERIFY(!typesOf(events).contains(QStringLiteral("Logout")));

        // Anything written now would be cleared by a second sign-out.
        f.storeValue(storage_keys::sessionJson, QStringLiteral("marker"));
        QTRY_VERIFY(refreshDone);
        QVERIFY(!refreshed);
        QCOMPARE(f.stored(storage_keys::sessionJson),
                 std::optional<QString>(QStringLiteral("marker")));
        QCOMPARE(signOuts, 1);
        // No reconnection after the end of the session.
        QTest::qWait(100);
        QCOMPARE(f.server.webSocketsOpened(), 1);
    }

    void unauthorisedAnswerEndsTheSession()
    {
        SessionFixture f;
        signIn(f);
        f.session.revoke(f.session.issuedTokens().last());
        QVERIFY(!QCoro::waitFor(f.auth().refreshSelf()));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QCOMPARE(f.state->connectionState(), WsStatus::disconnected);
        QTRY_COMPARE(f.server.webSocketsClosed(), 1);
    }

    void nothingEndsTwiceAfterSignOut()
    {
        SessionFixture f;
        signIn(f);
        QCoro::waitFor(f.auth().logout());
        f.storeValue(storage_keys::sessionJson, QStringLiteral("marker"));
        QSignalSpy changes(&f.auth(), &AuthController::stateChanged);
        QCoro::waitFor(f.auth().handleSessionExpired());
        QCOMPARE(f.stored(storage_keys::sessionJson),
                 std::optional<QString>(QStringLiteral("marker")));
        QCOMPARE(changes.count(), 0);
        QVERIFY(!QCoro::waitFor(f.auth().refreshSelf()));
    }

    // A dropped link waits 1 s before the first attempt, then 4, 16, 30 and
    // 30 s after each further failure; a Ready starts the table again.
    void backOffAfterADroppedLink()
    {
        SessionFixture f;
        signIn(f);
        QSignalSpy retries(&f.auth(), &AuthController::retryStarted);
        f.link.acceptedToken = QStringLiteral("no-such-token");
        f.server.closeWebSockets();
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 5, 10000);
        QCOMPARE(waits(retries, 5), (QList<int> { 1, 4, 16, 30, 30 }));
        QVERIFY(f.authState().signedIn());

        // The next attempt succeeds; the following drop starts from 1 s again.
        f.link.acceptedToken.clear();
        QVERIFY(f.waitConnected());
        retries.clear();
        f.link.acceptedToken = QStringLiteral("no-such-token");
        f.server.closeWebSockets();
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 2, 10000);
        QCOMPARE(waits(retries, 2), (QList<int> { 1, 4 }));
    }

    // A start whose first attempt fails waits 2, 8, then 30 s.
    void backOffAfterAFailedStart()
    {
        SessionFixture f;
        f.storeValidSession();
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::dropped());
        f.link.acceptedToken = QStringLiteral("no-such-token");
        QSignalSpy connection(f.state.get(), &AppState::connectionStateChanged);
        QSignalSpy retries(&f.auth(), &AuthController::retryStarted);
        QCoro::waitFor(f.auth().restore());
        QVERIFY(f.authState().signedIn());
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 4, 10000);
        QCOMPARE(waits(retries, 4), (QList<int> { 2, 8, 30, 30 }));
        QVERIFY(f.state->connectionState() != WsStatus::connected);
        QVERIFY(connection.count() >= 8);
    }

    // The own user comes from the snapshot when it could not be fetched.
    void ownUserFromTheSnapshot()
    {
        SessionFixture f;
        f.storeValidSession();
        f.storeValue(storage_keys::selfPresence, QStringLiteral("Invisible"));
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::dropped());
        QCoro::waitFor(f.auth().restore());
        QVERIFY(!f.authState().user());
        QVERIFY(f.waitConnected());
        QTRY_VERIFY(f.authState().user());
        QCOMPARE(f.authState().user()->username(), QStringLiteral("alice"));
        QCOMPARE(f.authState().user()->presence(),
                 std::optional<QString>(QStringLiteral("Invisible")));
    }

    void refreshReadyBringsANewSnapshot()
    {
        SessionFixture f;
        signIn(f);
        json::object frame = zuvo::testing::sampleReadyFrame();
        frame["servers"] = json::array {};
        f.link.readyFrame = frame;
        QCoro::waitFor(f.auth().refreshReady());
        QVERIFY(f.state->ready()->servers().isEmpty());
        QCOMPARE(f.server.webSocketsOpened(), 2);
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
    }

    void refreshReadyDuringAnAttemptStartsNoOther()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        QCOMPARE(f.state->connectionState(), WsStatus::connecting);
        QCoro::waitFor(f.auth().refreshReady());
        QVERIFY(f.waitConnected());
        QTest::qWait(50);
        QCOMPARE(f.server.webSocketsOpened(), 1);
        QCOMPARE(f.link.received("Authenticate").size(), 1);
    }

    void reconnectIfDownPingsAHealthyLink()
    {
        SessionFixture f;
        signIn(f);
        f.clockMs += 10'000;
        QCoro::waitFor(f.auth().reconnectIfDown());
        QTRY_COMPARE(f.link.received("Ping").size(), 1);
        QTest::qWait(50);
        QCOMPARE(f.server.webSocketsOpened(), 1);
        QCOMPARE(f.link.received().size(), 2); // "Authenticate" and the ping

        // Silent for longer than the stale limit: a new connection.
        f.clockMs += 46'000;
        QCoro::waitFor(f.auth().reconnectIfDown());
        QCOMPARE(f.server.webSocketsOpened(), 2);
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
    }

    void reconnectIfDownAfterADrop()
    {
        SessionFixture f(std::chrono::milliseconds(10'000)); // no retry fires by itself here
        signIn(f);
        f.server.closeWebSockets();
        QTRY_COMPARE(f.state->connectionState(), WsStatus::disconnected);
        QCoro::waitFor(f.auth().reconnectIfDown());
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
        QCOMPARE(f.server.webSocketsOpened(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSessionLink)
#include "tst_session_link.moc"
