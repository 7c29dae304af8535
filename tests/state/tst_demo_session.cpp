#include "core/models/stoat_channel.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"
#include "core/storage/safe_storage.h"
#include "standin_demo.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo;
using zuvo::testing::StandinServer;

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
        StandinServer server;
        QVERIFY(server.start());
        zuvo::testing::seedDemoData(server);
        QTemporaryDir cache;
        SessionOptions options;
        options.readyCacheFolder = cache.path();
        AppState state(InstanceConfig(server.host()), SafeStorage::inMemory(),
                       NetworkFactory::pinned(StandinServer::certificateSha256()), options);

        const auto demo = zuvo::testing::demoCredentials();
        const bool signedIn = byPhone
            ? QCoro::waitFor(state.auth()->loginByPhone(server.host(), demo.phone, demo.smsCode))
            : QCoro::waitFor(state.auth()->login(server.host(), demo.email, demo.password));
        QVERIFY(signedIn);
        QCOMPARE(state.auth()->state().user()->id(), demo.userId);
        QTRY_COMPARE(state.connectionState(), WsStatus::connected);

        const ReadyData ready = state.ready()->toReadyData();
        QCOMPARE(ready.servers.size(), 2);
        QVERIFY(ready.channels.size() >= 6);
        QVERIFY(ready.users.size() >= 3);
        for (const auto &object : ready.users)
            StoatUser::fromJson(object);
        for (const auto &object : ready.servers)
            StoatServer::fromJson(object);
        for (const auto &object : ready.channels)
            StoatChannel::fromJson(object);
        for (const auto &object : ready.members)
            StoatMember::fromJson(object);
    }
};

QTEST_GUILESS_MAIN(TestDemoSession)
#include "tst_demo_session.moc"
