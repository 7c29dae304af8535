#include "demo_session.h"
#include "features/dms/dm_list_model.h"
#include "features/dms/dm_tab_state.h"
#include "features/dms/friends_tab_model.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// An unknown name gives an empty string, which would make later checks misleading; the first test
// therefore verifies one of the ids.
QString userNamed(AppState &session, const QString &name)
{
    for (const StoatUser &user : session.derived()->allUsers().values()) {
        if (user.username() == name)
            return user.id();
    }
    return {};
}

// The rows as "kind text" lines, kinds by their first letter.
QStringList rowsOf(const FriendsTabModel &model)
{
    static const QString kinds = u"IHRFCEX"_s;
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows << kinds.at(index.data(FriendsTabModel::KindRole).toInt()) + u' '
                + index.data(FriendsTabModel::TextRole).toString();
    }
    return rows;
}

// The tester is attached to the model before the session is set, so the first filling is checked
// as well. The names are looked up once and kept as ids for the tests.
struct FriendsFixture
{
    DemoSession demoSession;
    AppState &session = demoSession.state();
    FriendsTabModel model;
    QAbstractItemModelTester tester { &model,
                                      QAbstractItemModelTester::FailureReportingMode::QtTest };
    DmTabState tabState;
    QStringList notices;
    QString wang = userNamed(session, u"王芳"_s);
    QString lin = userNamed(session, u"林小雨"_s);

    FriendsFixture()
    {
        model.setSession(&session);
        tabState.setSession(&session);
        tabState.setShowFriends(true);
        // Notices are collected in order, so a test can compare the whole list and notice an extra
        // message too.
        QObject::connect(&tabState, &DmTabState::notice,
                         [this](const QString &text) { notices << text; });
    }
};

// A channel without a server id belongs to no server. The order is that of the session's channels,
// which the favourites test relies on for its first and last entry.
QList<StoatChannel> dmChannels(AppState &session)
{
    QList<StoatChannel> channels;
    for (const StoatChannel &channel : session.derived()->channels().values()) {
        if (!channel.serverId())
            channels << channel;
    }
    return channels;
}

} // namespace

class TestFriendsTab : public QObject
{
    Q_OBJECT

private slots:
    void theSectionsFollowTheRelationships()
    {
        FriendsFixture fixture;
        QVERIFY(!fixture.wang.isEmpty());
        // 林 (U+6797) sorts before 陈 (U+9648).
        QCOMPARE(rowsOf(fixture.model),
                 (QStringList { u"I 邀请朋友"_s, u"H 收到的好友请求 — 1"_s, u"R 王芳"_s,
                                u"H 面对面好友 — 2"_s, u"F 林小雨"_s, u"F 陈大文"_s }));
        // Rows count from 0 and include the invite row and the headers: 0 invite, 1 header, 2
        // request, 3 header, then the friends at 4 and 5.
        const QModelIndex lin = fixture.model.index(4);
        QCOMPARE(lin.data(FriendsTabModel::PresenceTextRole).toString(), u"在线"_s);
        QCOMPARE(fixture.model.index(5).data(FriendsTabModel::PresenceTextRole).toString(),
                 u"离开"_s);

        // An address-book match leaves the face-to-face section.
        fixture.session.contactsFriends()->setMatched(
            { *fixture.session.derived()->allUsers().find(fixture.lin) });
        QCOMPARE(rowsOf(fixture.model),
                 (QStringList { u"I 邀请朋友"_s, u"H 收到的好友请求 — 1"_s, u"R 王芳"_s,
                                u"H 面对面好友 — 1"_s, u"F 陈大文"_s, u"H 通讯录好友 — 1"_s,
                                u"C 林小雨"_s }));
    }

    void acceptingARequestMakesAFriend()
    {
        FriendsFixture fixture;
        // Must exist before the request is accepted, or the removals would be missed.
        QSignalSpy removed(&fixture.model, &QAbstractItemModel::rowsRemoved);
        fixture.tabState.acceptRequest(fixture.wang);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.notices, QStringList { u"已添加为好友"_s }, 5000);
        // 王 (U+738B) lies between 林 and 陈, so the new friend lands in the middle. The request
        // section was down to its last row and disappears together with its header.
        QCOMPARE(rowsOf(fixture.model),
                 (QStringList { u"I 邀请朋友"_s, u"H 面对面好友 — 3"_s, u"F 林小雨"_s, u"F 王芳"_s,
                                u"F 陈大文"_s }));
        QVERIFY(!removed.isEmpty()); // rows moved and left, no reset
        QCOMPARE(fixture.demoSession.server()
                     .requestsTo("PUT", u"/api/users/%1/friend"_s.arg(fixture.wang))
                     .size(),
                 1);
    }

    void decliningAndRemoving()
    {
        FriendsFixture fixture;
        fixture.tabState.declineRequest(fixture.wang);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.notices, QStringList { u"已拒绝"_s }, 5000);
        // Declining adds no friend: the request header is gone and the count of friends stays at
        // 2.
        QCOMPARE(rowsOf(fixture.model).mid(0, 2),
                 (QStringList { u"I 邀请朋友"_s, u"H 面对面好友 — 2"_s }));

        // Removing both friends leaves the empty state.
        const QString chen = userNamed(fixture.session, u"陈大文"_s);
        for (const QString &id : { fixture.lin, chen }) {
            bool done = false;
            // The id is taken by value because the coroutine goes on after this statement has
            // ended. The flag is a reference, and the wait below keeps it in scope until the
            // removal has finished. The lambda captures nothing, so nothing is lost when it is
            // destroyed early.
            [](FriendsController *friends, QString userId, bool &flag) -> QCoro::Task<void> {
                flag = co_await friends->remove(userId);
            }(fixture.session.friends(), id, done);
            // Waiting inside the loop runs the removals one after the other, and a removal that
            // reports failure ends the test here.
            QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        }
        // With no friends left, the section headers go too, and a single row of the empty kind
        // takes their place.
        QCOMPARE(rowsOf(fixture.model), (QStringList { u"I 邀请朋友"_s, u"E 还没有通讯录好友"_s }));
    }

    void aRefusedAcceptKeepsTheRequest()
    {
        FriendsFixture fixture;
        fixture.demoSession.server().respond("PUT", u"/api/users/:user/friend"_s,
                                             StandinReply::error(500, "InternalError"));
        fixture.tabState.acceptRequest(fixture.wang);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.notices, QStringList { u"操作失败，请重试"_s }, 5000);
        // The request stays in the list, so the user can try again after the error notice.
        QVERIFY(rowsOf(fixture.model).contains(u"R 王芳"_s));
    }

    void aFriendRowOpensTheDm()
    {
        FriendsFixture fixture;
        QSignalSpy ready(&fixture.tabState, &DmTabState::channelReady);
        fixture.tabState.openDmWith(fixture.lin);
        QVERIFY(ready.wait(5000));
        // The signal carries the channel itself, and its first argument is unpacked here to get
        // the id.
        const QString channelId = ready.at(0).at(0).value<StoatChannel>().id();
        QCOMPARE(channelId, fixture.demoSession.demo().world().peerChannelId);
        QCOMPARE(fixture.session.derived()->selectedChannelId(), std::optional(channelId));

        // The second call asks the server again and now fails. It must give a notice and no
        // further signal, so the spy still holds one entry.
        fixture.demoSession.server().respond("GET", u"/api/users/:user/dm"_s,
                                             StandinReply::error(500, "InternalError"));
        fixture.tabState.openDmWith(fixture.lin);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.notices, QStringList { u"无法打开私信，请重试"_s }, 5000);
        QCOMPARE(ready.size(), 1);
    }

    void theDmListPutsFavouritesFirst()
    {
        DemoSession demoSession;
        AppState &session = demoSession.state();
        DmListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSession(&session);
        const QList<StoatChannel> channels = dmChannels(session);
        // With a single channel the last entry would already be the first, and marking it as a
        // favourite would move nothing.
        QVERIFY(channels.size() >= 2);
        model.setChannels(channels);
        QCOMPARE(model.rowCount(), channels.size());
        const QString last = channels.last().id();

        DmTabState tabState;
        tabState.setSession(&session);
        QStringList notices;
        connect(&tabState, &DmTabState::notice, [&](const QString &text) { notices << text; });
        // A favourite must arrive as one row move. A reset would show the same order but send no
        // such signal.
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        tabState.toggleFavorite(last);
        // The tab state and the model are not connected to each other. The change reaches the
        // model through the session they share, before toggleFavorite() returns.
        QCOMPARE(model.index(0).data(DmListModel::ChannelIdRole).toString(), last);
        QVERIFY(model.index(0).data(DmListModel::FavoriteRole).toBool());
        QCOMPARE(moved.size(), 1);
        tabState.toggleFavorite(last);
        QCOMPARE(notices, (QStringList { u"已收藏并置顶"_s, u"已取消收藏"_s }));
        // Without favourites the list is back in the order in which the channels were handed over.
        QCOMPARE(model.index(0).data(DmListModel::ChannelIdRole).toString(), channels.first().id());

        // A channel without a setting of its own notifies for all messages.
        QCOMPARE(tabState.notifyLabel(last), u"通知：全部消息"_s);
        session.notificationSettings()->setChannelNotificationLevel(last, u"mentions"_s);
        QCOMPARE(tabState.notifyLabel(last), u"通知：仅@我"_s);
        // 99 is the largest number shown in full; from 100 on the text is 99+.
        QCOMPARE(DmListModel::unreadText(99), u"99"_s);
        QCOMPARE(DmListModel::unreadText(100), u"99+"_s);
    }

    // Covers both lists in both themes. The row names also become picture file names.
    void theTabsLoad_data()
    {
        QTest::addColumn<bool>("showFriends");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dms") << false << false;
        QTest::newRow("friends") << true << false;
        QTest::newRow("dms-dark") << false << true;
        QTest::newRow("friends-dark") << true << true;
    }
    void theTabsLoad()
    {
        QFETCH(bool, showFriends);
        QFETCH(bool, dark);
        DemoSession demoSession;
        AppState &session = demoSession.state();
        session.themeMode()->setThemeMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        // The QML below binds its session to the AppState singleton, so the instance must be set
        // before the engine loads it.
        AppState::setInstance(&session);
        QmlHarness harness;
        // The name is the same for each row, and opening for writing empties the file, so a row
        // never reads the text of an earlier one.
        QFile file(u"%1/dm_tab.qml"_s.arg(QDir::tempPath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                   "ApplicationWindow { width: 420; height: 640; visible: true\n"
                   "  property alias tab: tab\n"
                   "  StackView { anchors.fill: parent\n"
                   "    initialItem: Item { DmTab { id: tab; anchors.fill: parent;"
                   " session: AppState } } } }\n");
        file.close();
        QObject *window = harness.load(QUrl::fromLocalFile(file.fileName()));
        QVERIFY2(window, qPrintable(harness.warnings().join(u'\n')));
        // The alias in the window gives access to the tab, which is otherwise buried inside the
        // stack view.
        QObject *tab = window->property("tab").value<QObject *>();
        tab->setProperty("showFriends", showFriends);
        tab->setProperty("channels", QVariant::fromValue(dmChannels(session)));
        if (showFriends) {
            // Rows carry the id of their user or channel in the object name. Finding one shows
            // that the right list is displayed and filled.
            QTRY_VERIFY(findItem(window, u"requestRow_"_s + userNamed(session, u"王芳"_s)));
        } else {
            QTRY_VERIFY(findItem(window, u"dmRow_"_s + demoSession.demo().world().peerChannelId));
        }
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(200);
            qobject_cast<QQuickWindow *>(window)->grabWindow().save(
                u"%1/%2.png"_s.arg(folder, QString::fromLatin1(QTest::currentDataTag())));
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The global pointer is cleared before the session it refers to goes out of scope.
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestFriendsTab)
#include "tst_friends_tab.moc"
