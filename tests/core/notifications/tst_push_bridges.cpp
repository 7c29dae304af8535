/*
 * Drives JPushService against a scripted native half and a clock set by hand. Calls out of the
 * service land in ScriptedHost, which fails or answers "init" and counts what it gets; taps go in
 * through handleOpened or handleNativeCall, and the channels they open collect in Bridge::opened.
 * Each test builds its own Bridge, so no state passes between them.
 */
#include "await_task.h"
#include "core/notifications/jpush_service.h"

#include <QRegularExpression>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// A native half that answers "init" as told.
class ScriptedHost final : public MethodChannelHost
{
public:
    bool fail = true;
    int calls = 0;

    QCoro::Task<QVariant> invoke(QString channel, QString method, MethodArguments) override
    {
        // Counted before any throw, so failed calls show up in the total too.
        ++calls;
        if (channel != QLatin1String("zuvo/jpush") || method != QLatin1String("init"))
            throw MissingMethodHandlerError("unexpected call");
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // reaches the service when it awaits the result.
        if (fail)
            throw PlatformMethodError(QStringLiteral("UNAVAILABLE"), QStringLiteral("no service"));
        co_return QVariant(QStringLiteral("reg-1"));
    }
};

struct Bridge
{
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    QDateTime now = QDateTime::currentDateTime();
    // The clock reads `now` through `this`: `now` must be declared before the service, and a
    // Bridge must stay where it was built.
    JPushService service { host, [this] {
                              return now;
                          } };
    QStringList opened;

    Bridge()
    {
        service.setOnOpenChannel([this](const QString &id) { opened << id; });
    }
};

} // namespace

class TestPushBridges : public QObject
{
    Q_OBJECT

private slots:
    void initFailsUntilTheNativeHalfAnswers()
    {
        Bridge bridge;
        // The test also fails if this message never arrives, so the log line itself is checked.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^\\[JPush\\] init failed: "_s));
        awaitTask(bridge.service.init());
        QVERIFY(!bridge.service.initialized());

        bridge.host->fail = false;
        QTest::ignoreMessage(QtDebugMsg, "[JPush] init ok, regId=reg-1");
        awaitTask(bridge.service.init());
        QVERIFY(bridge.service.initialized());
        // A third init after success must not reach the host: one failed and one successful call
        // make 2.
        awaitTask(bridge.service.init());
        QCOMPARE(bridge.host->calls, 2);
    }

    void tapsOpenTheirChannelOnceWithinTwoSeconds()
    {
        Bridge bridge;
        bridge.service.handleOpened(uR"({"cid":"C1"})"_s);
        bridge.now = bridge.now.addMSecs(1000);
        bridge.service.handleOpened(uR"({"cid":"C1"})"_s);
        bridge.service.handleOpened(uR"({"cid":42})"_s); // another channel opens at once
        // C1 was tapped at 0 ms and 1000 ms, and the second tap was dropped; at 4000 ms it is past
        // the two seconds and opens again. The numeric cid 42 arrives as the text "42".
        bridge.now = bridge.now.addMSecs(3000);
        bridge.service.handleOpened(uR"({"cid":"C1"})"_s);
        QCOMPARE(bridge.opened, (QStringList { u"C1"_s, u"42"_s, u"C1"_s }));
    }

    void malformedTapsAreLoggedAndDropped()
    {
        Bridge bridge;
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(u"^\\[JPush\\] parse open event failed: "_s));
        bridge.service.handleOpened(QStringLiteral("not json"));
        // An empty payload and an object without "cid" must open nothing either.
        bridge.service.handleOpened(QString());
        bridge.service.handleOpened(uR"({"other":1})"_s);
        QVERIFY(bridge.opened.isEmpty());
    }

    void nativeCallsOtherThanTapsAreIgnored()
    {
        Bridge bridge;
        bridge.service.handleNativeCall(QStringLiteral("onOpened"),
                                        QStringLiteral(R"({"cid":"C7"})"));
        bridge.service.handleNativeCall(QStringLiteral("other"), QStringLiteral(R"({"cid":"C8"})"));
        // Right method, but the argument is a number instead of JSON text, so no channel opens.
        bridge.service.handleNativeCall(QStringLiteral("onOpened"), 42);
        QCOMPARE(bridge.opened, QStringList { u"C7"_s });
    }
};

QTEST_GUILESS_MAIN(TestPushBridges)
#include "tst_push_bridges.moc"
