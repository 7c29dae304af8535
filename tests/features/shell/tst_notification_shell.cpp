#include "await_task.h"
#include "core/deep_link/deep_link_service.h"
#include "demo_session.h"
#include "features/shell/notification_shell_state.h"
#include "standin_demo.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"
#include "state/events/event_router.h"
#include "state/local/notification_settings_controller.h"
#include "state/social/friends_controller.h"
#include "state/social/unread_controller.h"
#include "ulid_test_utils.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

struct ShellFixture
{
    DemoSession demoSession;
    AppState &session = demoSession.state();
    const DemoWorld &world = demoSession.demo().world();
    const QString lounge = demoSession.channelNamed("闲聊");
    const QString feedback = demoSession.channelNamed("意见反馈");
    const QString chen = QString::fromUtf8(world.users.at(2).at("_id").as_string().c_str());
    NotificationShellState shell;

    ShellFixture()
    {
        shell.setSession(&session);
        shell.handleLifecycleChange(Qt::ApplicationActive);
    }

    static StoatMessage message(const QString &channel, const QString &author,
                                const QString &content = u"晚上好"_s,
                                const std::function<void(StoatMessage::Fields &)> &change = {})
    {
        StoatMessage::Fields fields;
        fields.id = ulidAt(QDateTime::currentDateTime());
        fields.channelId = channel;
        fields.authorId = author;
        fields.content = content;
        if (change)
            change(fields);
        return StoatMessage(std::move(fields));
    }
};

} // namespace

class TestNotificationShell : public QObject
{
    Q_OBJECT

private slots:
    void bannerTexts()
    {
        ShellFixture fixture;
        fixture.session.derived()->setSelectedChannelId(fixture.feedback);
        fixture.shell.onMessage(fixture.message(fixture.lounge, fixture.chen));
        QVERIFY(fixture.shell.bannerVisible());
        QCOMPARE(fixture.shell.bannerTitle(), u"陈大文"_s);
        QCOMPARE(fixture.shell.bannerLabel(), u"#闲聊"_s);
        QCOMPARE(fixture.shell.bannerContent(), u"晚上好"_s);
        QCOMPARE(fixture.shell.bannerAuthorId(), fixture.chen);

        // A direct message from a stranger, without text.
        fixture.shell.onMessage(
            fixture.message(fixture.world.peerChannelId, u"01UNKNOWNUSER0000000000000"_s, {},
                            [](StoatMessage::Fields &fields) {
                                fields.attachments = { StoatAttachment(), StoatAttachment() };
                            }));
        QCOMPARE(fixture.shell.bannerTitle(), u"新消息"_s);
        QCOMPARE(fixture.shell.bannerLabel(), u"私信"_s);
        QCOMPARE(fixture.shell.bannerContent(), u"[附件消息]"_s);

        fixture.shell.onMessage(fixture.message(fixture.lounge, fixture.chen, {}));
        QCOMPARE(fixture.shell.bannerContent(), u"[新消息]"_s);
    }

    void messagesThatRaiseNoBanner_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("open channel") << "open";
        QTest::newRow("own message") << "own";
        QTest::newRow("blocked author") << "blocked";
        QTest::newRow("unknown channel") << "unknown";
        QTest::newRow("muted channel") << "muted";
        QTest::newRow("mentions only, not mentioned") << "mentions";
        QTest::newRow("in the background") << "background";
    }
    void messagesThatRaiseNoBanner()
    {
        QFETCH(QString, case_);
        ShellFixture fixture;
        QString channel = fixture.lounge;
        QString author = fixture.chen;
        if (case_ == u"open")
            fixture.session.derived()->setSelectedChannelId(fixture.lounge);
        else if (case_ == u"own")
            author = fixture.world.selfId;
        else if (case_ == u"blocked")
            QVERIFY(!awaitTask(fixture.session.friends()->block(fixture.chen)).has_value());
        else if (case_ == u"unknown")
            channel = u"01UNKNOWNCHANNEL0000000000"_s;
        else if (case_ == u"muted")
            QVERIFY(awaitTask(fixture.session.notificationSettings()->setChannelLevel(
                fixture.lounge, u"none"_s)));
        else if (case_ == u"mentions")
            QVERIFY(awaitTask(fixture.session.notificationSettings()->setChannelLevel(
                fixture.lounge, u"mentions"_s)));
        else if (case_ == u"background")
            fixture.shell.handleLifecycleChange(Qt::ApplicationInactive);
        fixture.shell.onMessage(fixture.message(channel, author));
        QVERIFY(!fixture.shell.bannerVisible());
    }

    void aMentionPassesTheMentionsLevel()
    {
        ShellFixture fixture;
        QVERIFY(awaitTask(fixture.session.notificationSettings()->setChannelLevel(fixture.lounge,
                                                                                  u"mentions"_s)));
        fixture.shell.onMessage(fixture.message(
            fixture.lounge, fixture.chen, u"看这里"_s,
            [&](StoatMessage::Fields &fields) { fields.mentions = { fixture.world.selfId }; }));
        QVERIFY(fixture.shell.bannerVisible());
    }

    void tappingTheBannerOpensItsChannel()
    {
        ShellFixture fixture;
        // As the event link delivers it: the unread count sees it too.
        Q_EMIT fixture.session.events()->messageReceived(
            fixture.message(fixture.lounge, fixture.chen));
        QVERIFY(fixture.shell.bannerVisible());
        QVERIFY(fixture.session.unread()->count(fixture.lounge) > 0);
        fixture.shell.openBanner();
        QVERIFY(!fixture.shell.bannerVisible());
        QCOMPARE(fixture.session.derived()->selectedChannelId(), fixture.lounge);
        QCOMPARE(fixture.session.unread()->count(fixture.lounge), 0);
    }

    // Offline shows only while the link is down too; a connected link shows
    // no strip.
    void strips()
    {
        ShellFixture fixture;
        QCOMPARE(fixture.shell.strip(), NotificationShellState::Strip::NoStrip);
        fixture.shell.handleConnectivity(false);
        QVERIFY(fixture.shell.offline());
        QCOMPARE(fixture.shell.strip(), NotificationShellState::Strip::NoStrip);
        fixture.session.setConnectionState(WsStatus::disconnected);
        QCOMPARE(fixture.shell.strip(), NotificationShellState::Strip::Offline);
        fixture.shell.handleConnectivity(true);
        QCOMPARE(fixture.shell.strip(), NotificationShellState::Strip::Reconnecting);
        fixture.session.setConnectionState(WsStatus::connecting);
        QCOMPARE(fixture.shell.strip(), NotificationShellState::Strip::Connecting);
    }

    void appLinks()
    {
        ShellFixture fixture;
        QSignalSpy wallet(&fixture.shell, &NotificationShellState::walletRequested);
        QSignalSpy addFriend(&fixture.shell, &NotificationShellState::addFriendRequested);
        fixture.shell.dispatchDeepLink(QUrl(u"zuvo://wallet"_s));
        fixture.shell.dispatchDeepLink(QUrl(u"zuvo://friends/add"_s));
        fixture.shell.dispatchDeepLink(QUrl(u"zuvo://miniapp"_s));
        QCOMPARE(wallet.size(), 1);
        QCOMPARE(addFriend.size(), 1);

        fixture.shell.dispatchDeepLink(
            QUrl(u"zuvo://channel?channelId=01UNKNOWNCHANNEL000000000"_s));
        QVERIFY(!fixture.session.derived()->selectedChannelId());
        fixture.shell.dispatchDeepLink(
            QUrl(u"zuvo://chat?roomId="_s + fixture.lounge + u"&channelId="_s + fixture.feedback));
        QCOMPARE(fixture.session.derived()->selectedChannelId(), fixture.lounge);
        QVERIFY(!fixture.shell.pendingLink()); // signed in: never stored
    }

    // The launch link is tried once the shell had a turn, and opens its
    // channel.
    void theLaunchLinkOpensItsChannel()
    {
        DemoSession demoSession;
        const QString lounge = demoSession.channelNamed("闲聊");
        DeepLinkService::instance()->setInitialLink(
            DeepLinkService::linkFromArguments({ u"zuvo://channel?channelId="_s + lounge }));
        NotificationShellState shell;
        shell.setSession(&demoSession.state());
        QTRY_COMPARE(demoSession.state().derived()->selectedChannelId(), lounge);
        QVERIFY(!shell.pendingLink());
        DeepLinkService::instance()->setInitialLink(std::nullopt);
    }
};

QTEST_MAIN(TestNotificationShell)
#include "tst_notification_shell.moc"
