/*
 * Signs in to the demo session once with the password and once with the SMS code, then checks the
 * snapshot that the link delivers. Each row builds its own signed-out session, so neither depends
 * on the other's login. Control goes from the login call to the connected link, and only then to
 * the snapshot, whose lists are read entry by entry.
 */
#include "core/models/stoat_channel.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"
#include "demo_session.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace zuvo;

// What tools/devserver serves: the demo account signs in and receives a
// snapshot that the client's readers accept.
class TestDemoSession : public QObject
{
    Q_OBJECT

private slots:
    void demoAccountSignsIn_data()
    {
        QTest::addColumn<bool>("byPhone");
        QTest::newRow("password") << false;
        QTest::newRow("SMS code") << true;
    }
    void demoAccountSignsIn()
    {
        QFETCH(bool, byPhone);
        zuvo::testing::DemoSession session(zuvo::testing::DemoSession::Start::signedOut);
        AppState &state = session.state();
        const QString host = session.server().host();

        const auto demo = zuvo::testing::demoCredentials();
        const bool signedIn = byPhone
            ? QCoro::waitFor(state.auth()->loginByPhone(host, demo.phone, demo.smsCode))
            : QCoro::waitFor(state.auth()->login(host, demo.email, demo.password));
        QVERIFY(signedIn);
        QCOMPARE(state.auth()->state().user()->id(), demo.userId);
        // The login can return while the link is still connecting, so the state is polled. The
        // snapshot dereferenced below has to have arrived by then.
        QTRY_COMPARE(state.connectionState(), WsStatus::connected);

        const ReadyData ready = state.ready()->toReadyData();
        QCOMPARE(ready.servers.size(), 2);
        QVERIFY(ready.channels.size() >= 6);
        QVERIFY(ready.users.size() >= 3);
        // The parsed objects are dropped: what counts is that each reader gets through its entry
        // without throwing.
        for (const auto &object : ready.users)
            StoatUser::fromJson(object);
        for (const auto &object : ready.servers)
            StoatServer::fromJson(object);
        for (const auto &object : ready.channels)
            StoatChannel::fromJson(object);
        for (const ReadyMember &member : ready.members) {
            QVERIFY(member.object());
            StoatMember::fromJson(*member.object());
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoSession)
#include "tst_demo_session.moc"
