#include "core/theme/zuvo_theme.h"
#include "core/widgets/avatar_look.h"
#include "core/widgets/snack_bar.h"
#include "demo_session.h"
#include "features/chat/chat_view_state.h"
#include "features/desktop/desktop_rail_model.h"
#include "features/home/home_page_state.h"
#include "features/home/server_rail_model.h"
#include "features/spaces/role_list_model.h"
#include "home_test_utils.h"
#include "offline_session.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_admin.h"
#include "standin_demo.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "voice_call_session.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using zuvo::AppState;
using zuvo::AvatarLook;
using zuvo::HomePageState;
using zuvo::StoatServer;
using zuvo::testing::DemoSession;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinServer;

namespace {

// Takes the links the application hands to the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival. The test compares the whole list and later its size, so a link
    // handed over by mistake would show up as an extra entry.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot taking a QUrl: QDesktopServices finds it by its name, given as the string
    // "open", so renaming it breaks the hand-over without a compile error.
    void open(const QUrl &url) { opened.append(url); }
};

// The home screen as the root view places it: the first page of the
// navigator, which takes the pages it pushes.
const QByteArray homeWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 999; height: 684; visible: true
    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: HomePage { session: AppState; navigator: navigator }
    }
}
)";

// The home screen with the notices as the root view lays them over it.
const QByteArray homeWithNoticesWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 999; height: 684; visible: true
    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: HomePage { session: AppState; navigator: navigator }
    }
    SnackBarHost {
        anchors.fill: parent
        anchors.bottomMargin: SnackBar.bottomClearance
    }
}
)";

// Builds the window from inline QML on the harness's engine. The caller owns the result and gets
// null, with the QML errors logged, when the source does not load. The window has to go before the
// harness whose engine made it, which is why callers declare it after the harness.
std::unique_ptr<QQuickWindow> loadHome(QmlHarness &harness, const QByteArray &source = homeWindow)
{
    QQmlComponent component(&harness.engine());
    // The inline source is not fetched from this URL; it serves as the base for relative paths and
    // as the name shown in error messages.
    component.setData(source, QUrl(QStringLiteral("qrc:/test/HomeWindow.qml")));
    // create() hands ownership to the caller. The cast also gives null when the root object is not
    // a window, so both kinds of failure end in the same check.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning().noquote() << component.errorString();
    return window;
}

// Finds the page's state object by type and object name among the window's descendants. The window
// keeps ownership, so the pointer is dangling after window.reset(); null means that no such object
// exists yet.
HomePageState *homeState(QQuickWindow *window)
{
    return window->findChild<HomePageState *>(QStringLiteral("homePageState"));
}

// A missing item and an item with empty text both give an empty string. That makes it fit for
// polling before the item exists, while an emptiness check alone cannot tell the two cases apart.
QString labelText(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(window, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

// Qt Test runs the private slots one after another and calls a slot once per row where a function
// of the same name with "_data" exists. The class has no fields: sessions, harness and window are
// locals of the test, so what the tests do share is global, such as the AppState instance and the
// theme.
class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    // A progress indicator until the first snapshot, in a wide window too,
    // then the home screen; the offline queue's flush starts once the first
    // frame is out: the queued message goes out once.
    void waitsForTheFirstSnapshot()
    {
        // Starting signed out lets the test do the sign-in itself and queue a message before a
        // home screen exists.
        DemoSession demoSession(DemoSession::Start::signedOut);
        StandinServer &server = demoSession.server();
        AppState &appState = demoSession.state();
        // The window's QML binds the page's session to AppState, so the instance has to be in
        // place before loadHome runs.
        AppState::setInstance(&appState);

        // Signed in, with a message that could not be sent last time; the
        // first snapshot is not there yet.
        const auto demo = zuvo::testing::demoCredentials();
        // waitFor spins an event loop until the coroutine ends, so the login requests can be
        // answered while the test stands on this line.
        QVERIFY(QCoro::waitFor(appState.auth()->login(server.host(), demo.email, demo.password)));
        const QString channelId = QString::fromStdString(std::string(
            zuvo::testing::demoReadyFrame().at("channels").at(1).at("_id").as_string()));
        // Queued while no home screen exists, so nothing has started the flush yet. The wait makes
        // sure the entry is stored before the window comes up.
        QCoro::waitFor(
            appState.pendingMessages()->enqueue(zuvo::PendingMessage({ channelId,
                                                                       QStringLiteral("离线时写的"),
                                                                       QStringLiteral("nonce-1"),
                                                                       {},
                                                                       {},
                                                                       demo.userId })));
        // The snapshot has to arrive before it is taken back. Clearing it earlier would let the
        // late arrival fill it in again, and the progress indicator would vanish in the middle of
        // the test.
        QTRY_VERIFY(appState.hasReady()); // the link's snapshot, taken back below
        // Leaves the session signed in but without a snapshot, which is the state the progress
        // indicator stands for.
        appState.setReady(std::nullopt);
        const QString sendPath = QStringLiteral("/api/channels/%1/messages").arg(channelId);
        // The baseline: no send has gone out before the home screen, so the single request counted
        // later belongs to its flush.
        QVERIFY(server.requestsTo("POST", sendPath).isEmpty());

        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        // 1200 px is well past the 1000 px limit, so a page that did not wait for the snapshot
        // would show the desktop workspace here.
        window->setWidth(1200);
        HomePageState *state = homeState(window.get());
        QVERIFY(state);
        // The spy is attached before the wait for exposure, because the first frame, and with it
        // the signal, can come during that wait.
        QSignalSpy flush(state, &HomePageState::flushStarted);

        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(flush.count(), 1);
        QVERIFY(state->firstFrameShown());
        // The signal tells only that the flush began. The request itself travels asynchronously,
        // so the server's record is polled.
        QTRY_COMPARE(server.requestsTo("POST", sendPath).size(), 1);
        // The message went out although there is still no snapshot: the indicator stands and
        // neither layout has been created, so the flush depends on the frame and not on the data.
        QVERIFY(findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QVERIFY(!findItem(window.get(), QStringLiteral("desktopScaffold")));
        QVERIFY(!findItem(window.get(), QStringLiteral("compactLayout")));

        zuvo::ReadyData snapshot;
        // The user starts offline so that the event below makes a visible change, from false to
        // true.
        snapshot.users.append(
            boost::json::object { { "_id", "u9" }, { "username", "小九" }, { "online", false } });
        appState.setReady(snapshot);
        QVERIFY(state->ready());
        // The snapshot follows the server's events while the home screen exists.
        appState.events()->route(
            boost::json::object { { "type", "UserUpdate" },
                                  { "id", "u9" },
                                  { "data", boost::json::object { { "online", true } } } });
        // Read from the app state's own snapshot and not from the local copy, which still says
        // false.
        QVERIFY(appState.ready()->user(QStringLiteral("u9"))->at("online").as_bool());
        // The indicator stays in the item tree and is only hidden, so it is found and asked for
        // its visibility. The layouts are created on demand and are checked by whether they can be
        // found.
        QVERIFY(!findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("desktopScaffold")));

        // Requests one more frame, and the 50 ms leave time for drawing it. A flush tied to every
        // frame would bring the counts below to 2.
        window->update(); // later frames start nothing more
        QTest::qWait(50);
        QCOMPARE(flush.count(), 1);
        QCOMPARE(server.requestsTo("POST", sendPath).size(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The window goes while the instance is still set, because its bindings read AppState
        // until they are destroyed.
        window.reset();
        AppState::setInstance(nullptr);
    }

    // After a sign-in by phone number the contacts prompt shows once, and a
    // tap outside does not close it; a sign-in by password shows none.
    void theContactsPromptFollowsAPhoneSignIn_data()
    {
        // The one column chooses the way of signing in and doubles as the expected visibility of
        // the prompt.
        QTest::addColumn<bool>("byPhone");
        QTest::newRow("phone") << true;
        QTest::newRow("password") << false;
    }
    // Loads the same page after either kind of sign-in, so the flag left by the login is the only
    // difference between the rows.
    void theContactsPromptFollowsAPhoneSignIn()
    {
        QFETCH(bool, byPhone);
        DemoSession demoSession(DemoSession::Start::signedOut);
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);
        const auto demo = zuvo::testing::demoCredentials();
        const QString host = demoSession.server().host();
        QVERIFY(QCoro::waitFor(byPhone
                                   ? appState.auth()->loginByPhone(host, demo.phone, demo.smsCode)
                                   : appState.auth()->login(host, demo.email, demo.password)));
        // Checked before the window exists, because showing the page clears the flag. It proves
        // that the rows start from different states.
        QCOMPARE(appState.auth()->state().justLoggedInByPhone(), byPhone);

        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(homeState(window.get())->firstFrameShown());
        // The button exists after both kinds of sign-in; only its visibility tells whether the
        // prompt is open.
        QQuickItem *later = findItem(window.get(), QStringLiteral("contactsLater"));
        QVERIFY(later);
        QTRY_COMPARE(later->isVisible(), byPhone);
        // The flag is used up by now, so a home screen built later from the same state finds no
        // reason to prompt again.
        QVERIFY(!appState.auth()->state().justLoggedInByPhone());
        if (byPhone) {
            // The point lies in the window's top left corner, away from the prompt. The 100 ms
            // give a wrongly accepted outside click time to close it before visibility is checked.
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5)); // outside
            QTest::qWait(100);
            QVERIFY(later->isVisible());
            // The prompt's own button does close it, which shows that the outside click was
            // ignored and not that the prompt is stuck open.
            QVERIFY(zuvo::testing::clickItem(later));
            QTRY_VERIFY(!later->isVisible());
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // 999 px is compact, 1000 px the desktop workspace; crossing the line
    // switches at once, and the selected tab survives the way there and back.
    void theLayoutFollowsTheWidthAndKeepsTheTab()
    {
        // Goes 999, 1000, 999, 1000 px and changes one choice before each crossing, so every
        // switch has something to carry over: the tab, then the popular page, then the discovery
        // page.
        DemoSession demoSession;
        AppState::setInstance(&demoSession.state());
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        HomePageState *state = homeState(window.get());

        QTRY_VERIFY(findItem(window.get(), QStringLiteral("compactLayout")));
        QVERIFY(!findItem(window.get(), QStringLiteral("desktopScaffold")));
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("tab_2"))));
        QCOMPARE(state->tabIndex(), 2);
        // The tab view is checked apart from the state object, since a broken binding could leave
        // the two at different indexes.
        QCOMPARE(findItem(window.get(), QStringLiteral("compactTabs"))->property("currentIndex"),
                 2);

        // One pixel more than before is enough, which pins the limit itself and not just some
        // width beyond it.
        window->setWidth(1000);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("desktopScaffold")));
        QVERIFY(!findItem(window.get(), QStringLiteral("compactLayout")));
        // The discovery choice belongs to the home screen, not to a layout.
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("railPopular"))));
        QVERIFY(state->popular());

        window->setWidth(999);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("compactLayout")));
        QVERIFY(!findItem(window.get(), QStringLiteral("desktopScaffold")));
        // The compact layout was gone in between and is built anew here, so index 2 can only come
        // from the state that outlived it.
        QCOMPARE(state->tabIndex(), 2);
        QCOMPARE(findItem(window.get(), QStringLiteral("compactTabs"))->property("currentIndex"),
                 2);
        // The choice was made on the desktop rail's button, a different item, and shows here as
        // the selection of the compact rail's entry.
        QVERIFY(findItem(window.get(), QStringLiteral("railEntry_popular"))
                    ->property("selected")
                    .toBool());
        // The compact rail belongs to the first tab, so that tab has to be current again before a
        // rail entry can be clicked.
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("tab_0"))));
        QVERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("railEntry_discover"))));
        window->setWidth(1000);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("desktopScaffold")));
        QVERIFY(
            findItem(window.get(), QStringLiteral("railDiscovery"))->property("selected").toBool());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The letter of a space without an icon and of a role badge is the
    // name's first user-perceived character, whole.
    void badgeLettersAreWholeCharacters_data()
    {
        // The rows differ in how many UTF-16 units make up the first character: one for "z", two
        // for "e" with its combining accent, four for a flag and eight for the family emoji, which
        // is three surrogate pairs held together by two joiners. Cutting after one unit would
        // break the last three. An empty name gives "?".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("latin") << QStringLiteral("zuvo") << QStringLiteral("Z");
        QTest::newRow("combining mark")
            << QStringLiteral("e\u0301cole") << QStringLiteral("E\u0301");
        QTest::newRow("family emoji")
            << QStringLiteral("👨‍👩‍👧家") << QStringLiteral("👨‍👩‍👧");
        QTest::newRow("flag") << QStringLiteral("🇨🇳中国") << QStringLiteral("🇨🇳");
        QTest::newRow("empty") << QString() << QStringLiteral("?");
    }
    // Gives the same name to a space and to one of its roles through server events, then asks both
    // rail models and the role model for their letters. No window is needed, since the letters
    // come from the models.
    void badgeLettersAreWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        const QString spaceId
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        const StoatServer *space = appState.derived()->servers().find(spaceId);
        // The pointer is tested first, so a missing space fails the check and is not dereferenced.
        // The role list has to be non-empty because the next line reads its first entry.
        QVERIFY(space && !space->roles().isEmpty());
        // Any role will do, since its name is replaced below; the id is copied so that it outlasts
        // the renaming.
        const QString roleId = space->roles().begin()->first;
        appState.events()->route(boost::json::object {
            { "type", "ServerUpdate" },
            { "id", spaceId.toStdString() },
            { "data", boost::json::object { { "name", name.toStdString() } } } });
        appState.events()->route(boost::json::object {
            { "type", "ServerRoleUpdate" },
            { "id", spaceId.toStdString() },
            { "role_id", roleId.toStdString() },
            { "data", boost::json::object { { "name", name.toStdString() } } } });
        // Makes sure the rename has reached the derived state before the models are built,
        // otherwise a wrong letter below could simply be that of the old name.
        QCOMPARE(appState.derived()->servers().find(spaceId)->name(), name);

        // Walks the rows until one carries the space's id and returns its letter. Without such a
        // row it returns a marker that equals none of the expected letters, so the failure message
        // tells a missing row from a wrong letter.
        const auto initialIn
            = [&spaceId](const QAbstractListModel &model, int idRole, int initialRole) {
                  for (int row = 0; row < model.rowCount(); ++row) {
                      const QModelIndex index = model.index(row);
                      if (model.data(index, idRole).toString() == spaceId)
                          return model.data(index, initialRole).toString();
                  }
                  return QStringLiteral("(no row)");
              };
        // The compact and the desktop rail have models of their own, so both are checked for the
        // same letter.
        zuvo::ServerRailModel compactRail;
        compactRail.setSession(&appState);
        QCOMPARE(initialIn(compactRail, zuvo::ServerRailModel::ServerIdRole,
                           zuvo::ServerRailModel::InitialRole),
                 letter);
        zuvo::DesktopRailModel desktopRail;
        desktopRail.setSession(&appState);
        QCOMPARE(initialIn(desktopRail, zuvo::DesktopRailModel::ServerIdRole,
                           zuvo::DesktopRailModel::InitialRole),
                 letter);

        zuvo::RoleListModel roles;
        roles.setSession(&appState);
        roles.setServerId(spaceId);
        // Stays empty if the role is not listed. No row expects an empty letter, so a missing role
        // fails the comparisons below.
        QString roleLetter;
        for (int row = 0; row < roles.rowCount(); ++row) {
            const QModelIndex index = roles.index(row);
            if (roles.data(index, zuvo::RoleListModel::RoleIdRole).toString() == roleId)
                roleLetter = roles.data(index, zuvo::RoleListModel::InitialRole).toString();
        }
        // Role badges keep the letter's case.
        QCOMPARE(roleLetter, name.isEmpty() ? letter : AvatarLook::firstCharacter(name));
        // Raised to upper case it has to equal the rails' letter: "zuvo" gives "z" for the role
        // and "Z" for the space. Emoji and "?" are not changed by upper-casing.
        QCOMPARE(roleLetter.toUpper(), letter);
    }

    // 99 and 100 lie on either side of the cap: the first is written out, the second becomes
    // "99+", and 2500 shows that larger counts end in the same text.
    void badgeTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        QTest::newRow("100") << 100 << QStringLiteral("99+");
        QTest::newRow("many") << 2500 << QStringLiteral("99+");
    }
    // Calls the static function directly, so neither a session nor a window is needed.
    void badgeTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(HomePageState::badgeText(count), text);
    }

    // "社区" sums the unread of the spaces' channels, "好友" counts received
    // friend requests, "私信" sums every other channel (also one that no
    // space lists); "我的" never shows a pill.
    void badgesSumTheUnreadCountsByTab()
    {
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        HomePageState *state = homeState(window.get());
        const QString peer = demoSession.demo().world().peerId;

        // The list holds one number per tab in the order given above the test. It is polled
        // because the demo world's friend request may arrive after the window is up.
        QTRY_COMPARE(state->badges(), (QList<int> { 0, 1, 0, 0 })); // 王芳's request
        using zuvo::testing::receiveMessage;
        // Three messages go to channels of spaces, one to the peer's conversation and one to an
        // unlisted channel. The first tab therefore gets 3 and the third 1 + 1 = 2, while the
        // single friend request is untouched: 3, 1, 2, 0.
        receiveMessage(appState, demoSession.channelNamed("闲聊"), peer, QStringLiteral("a"));
        receiveMessage(appState, demoSession.channelNamed("公告"), peer, QStringLiteral("b"));
        receiveMessage(appState, demoSession.channelNamed("本周书目"), peer, QStringLiteral("c"));
        receiveMessage(appState, demoSession.demo().world().peerChannelId, peer,
                       QStringLiteral("d"));
        // This id occurs in no space, so the message has to be counted with the conversations and
        // must not get lost.
        receiveMessage(appState, QStringLiteral("01HQNOSPACELISTSTHISCHANNEL"), peer,
                       QStringLiteral("e"));
        // Compared without waiting, so the sums have to be up to date as soon as the last message
        // has been taken in.
        QCOMPARE(state->badges(), (QList<int> { 3, 1, 2, 0 }));
        // The pill's text may follow the state a little later and is therefore polled.
        QTRY_COMPARE(labelText(window.get(), QStringLiteral("tabBadgeText_0")),
                     QStringLiteral("3"));
        QVERIFY(findItem(window.get(), QStringLiteral("tabBadge_1"))->isVisible());
        // The fourth tab does have a badge item; with a count of 0 it is present but hidden.
        QVERIFY(!findItem(window.get(), QStringLiteral("tabBadge_3"))->isVisible());

        // The rail's icon of a space sums that space's channels.
        const QString official
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        // The item is awaited first and then asked for its visibility, so a marker that has not
        // been created yet does not lead to a null pointer.
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("serverUnread_") + official));
        QVERIFY(findItem(window.get(), QStringLiteral("serverUnread_") + official)->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // A tapped space shows its channel panel; a tapped text channel is
    // selected, marked read and opened as a pushed chat page; "热门" clears
    // the selection and shows the discovery page's place.
    void aTappedChannelOpensItsChat()
    {
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        HomePageState *state = homeState(window.get());

        const QString official
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        const QString lounge = demoSession.channelNamed("闲聊");
        // Gives the channel one unread message, so that the count of 0 after opening it is a real
        // change.
        zuvo::testing::receiveMessage(appState, lounge, demoSession.demo().world().peerId,
                                      QStringLiteral("来聊天"));
        // With no space selected the page starts on the discovery view, the same place the last
        // step returns to.
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("discoverySlot"))->isVisible());
        QVERIFY(zuvo::testing::clickItem(
            findItem(window.get(), QStringLiteral("serverIcon_") + official)));
        // Checked right after the click, so the selection has to be made during the click and not
        // after a reply from the server.
        QCOMPARE(appState.derived()->selectedServerId(), official);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("channel_") + lounge));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("unread_") + lounge)->isVisible());

        // Pictures are saved only when the variable names a folder. Without it the block is
        // skipped, and no check depends on it.
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(800); // previews arrive
            window->grabWindow().save(folder + QStringLiteral("/home_compact.png"));
        }

        QVERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("channel_") + lounge)));
        QCOMPARE(appState.derived()->selectedChannelId(), lounge);
        // The message received above made this 1; opening the channel sets it back without waiting
        // for a server reply.
        QCOMPARE(appState.unread()->count(lounge), 0);
        zuvo::ChatViewState *chat = nullptr;
        // The assignment inside the macro repeats the look-up until the pushed page exists and
        // keeps the pointer for the checks that follow.
        QTRY_VERIFY(
            (chat = window->findChild<zuvo::ChatViewState *>(QStringLiteral("chatViewState"))));
        QCOMPARE(chat->channelId(), lounge);
        // Two pages: the home screen at the bottom and the chat on top. A chat pushed twice by one
        // click would give 3.
        QCOMPARE(findItem(window.get(), QStringLiteral("navigator"))->property("depth"), 2);

        QQuickItem *navigator = findItem(window.get(), QStringLiteral("navigator"));
        // The push animation has to end before the page is taken off again, and the pop's own
        // animation before the rail is clicked, since the pages are still moving until then.
        QTRY_VERIFY(!navigator->property("busy").toBool());
        // Evaluated as a QML expression with the navigator as its scope object, so that pop()
        // resolves to the StackView's own method.
        QQmlExpression(qmlContext(navigator), navigator, QStringLiteral("pop()")).evaluate();
        QTRY_COMPARE(navigator->property("depth"), 1);
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("railEntry_popular"))->isVisible());
        QVERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("railEntry_popular"))));
        QVERIFY(state->popular());
        // Choosing the popular page clears the space and the channel together; a channel left
        // selected would have no space on screen to belong to.
        QCOMPARE(appState.derived()->selectedServerId(), std::nullopt);
        QCOMPARE(appState.derived()->selectedChannelId(), std::nullopt);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("discoverySlot"))->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The "too long" notice floats above the composer of the open chat, in
    // the compact layout and the desktop workspace alike.
    void theNoticeKeepsClearOfTheComposer_data()
    {
        // 960 px lies below the 1000 px limit and 1000 px exactly on it, so the rows cover both
        // layouts. The rails name their space icons differently, hence the second column.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("spaceIcon");
        QTest::newRow("compact") << 960 << QStringLiteral("serverIcon_");
        QTest::newRow("wide") << 1000 << QStringLiteral("railServer_");
    }
    // Opens a chat, provokes the notice with a message that is too long, and compares the two
    // rectangles. It uses the window with the notice host, as the plain one has nothing that draws
    // the notice.
    void theNoticeKeepsClearOfTheComposer()
    {
        QFETCH(int, width);
        QFETCH(QString, spaceIcon);
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness, homeWithNoticesWindow);
        QVERIFY(window);
        window->setWidth(width);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QString official
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        const QString lounge = demoSession.channelNamed("闲聊");
        QTRY_VERIFY(findItem(window.get(), spaceIcon + official));
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), spaceIcon + official)));
        QQuickItem *row = nullptr;
        // Assigns and tests in one expression: the pointer is checked before isVisible() is
        // called, so polling is harmless while the row does not exist.
        QTRY_VERIFY((row = findItem(window.get(), QStringLiteral("channel_") + lounge))
                    && row->isVisible());
        QVERIFY(zuvo::testing::clickItem(row));
        zuvo::ChatViewState *chat = nullptr;
        QTRY_VERIFY(
            (chat = window->findChild<zuvo::ChatViewState *>(QStringLiteral("chatViewState"))));
        // The chat page may still be sliding in, and positions measured during the slide would not
        // be the final ones.
        QTRY_VERIFY(
            !findItem(window.get(), QStringLiteral("navigator"))->property("busy").toBool());
        QQuickItem *field = findItem(window.get(), QStringLiteral("composerField"));
        QVERIFY(field);
        // Key events go to the window's focus item, so without this the Return key below would not
        // reach the composer.
        field->forceActiveFocus();
        // One character over the limit of 2000 that the notice names, so it is the shortest text
        // that has to be refused. It is set as a property because typing it would take 2001 key
        // events.
        field->setProperty("text", QString(2001, QLatin1Char('x')));
        QTest::keyClick(window.get(), Qt::Key_Return);

        QQuickItem *notice = nullptr;
        // Waits for full opacity as well, so that the rectangle is not taken while the notice is
        // still appearing.
        QTRY_VERIFY((notice = findItem(window.get(), QStringLiteral("snackBar")))
                    && notice->isVisible() && notice->opacity() == 1);
        QCOMPARE(findItem(window.get(), QStringLiteral("snackBarText"))->property("text"),
                 QStringLiteral("消息最多 2000 字，请分段发送"));
        QQuickItem *composer = findItem(window.get(), QStringLiteral("chatInputBar"));
        QVERIFY(composer && composer->isVisible());
        // The items have different parents, so their own coordinates cannot be compared; both
        // rectangles are mapped to the scene first.
        const QRectF noticeRect
            = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        const QRectF composerRect
            = composer->mapRectToScene(QRectF(0, 0, composer->width(), composer->height()));
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty())
            window->grabWindow().save(folder + QStringLiteral("/notice_over_chat_")
                                      + QString::number(width) + QStringLiteral(".png"));
        // On failure the message gives position and size of both rectangles, so the overlap can be
        // judged without a picture.
        QVERIFY2(!noticeRect.intersects(composerRect),
                 qPrintable(QStringLiteral("notice %1,%2 %3x%4 over composer %5,%6 %7x%8")
                                .arg(noticeRect.x())
                                .arg(noticeRect.y())
                                .arg(noticeRect.width())
                                .arg(noticeRect.height())
                                .arg(composerRect.x())
                                .arg(composerRect.y())
                                .arg(composerRect.width())
                                .arg(composerRect.height())));
        // Stricter than the check before it: a notice lying below or beside the composer would not
        // intersect it either, but it has to end above the composer's top edge.
        QVERIFY(noticeRect.bottom() <= composerRect.top());
        zuvo::SnackBar::of(notice)->clear();
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // A call in a voice channel shows in both channel panels: its
    // participants by name and the head count chip in the compact panel,
    // "N 人在语音" and the in-call speaker in the desktop panel.
    void aCallShowsInBothPanels()
    {
        // Brings its own demo session along with a voice engine that the test can drive by
        // emitting its signals.
        zuvo::testing::VoiceCallSession call;
        AppState &appState = call.state();
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        // Does nothing unless a picture folder is set. Otherwise it saves the window in light and
        // then dark, waiting 400 ms after each switch, and puts the light mode back so that later
        // steps do not depend on whether pictures were taken.
        const auto snapshot = [&](const QString &name) {
            if (folder.isEmpty())
                return;
            for (const bool dark : { false, true }) {
                zuvo::ZuvoTheme::instance()->setMode(dark ? zuvo::ZuvoTheme::Mode::Dark
                                                          : zuvo::ZuvoTheme::Mode::Light);
                QTest::qWait(400);
                window->grabWindow().save(
                    folder + u'/' + name
                    + (dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png")));
            }
            zuvo::ZuvoTheme::instance()->setMode(zuvo::ZuvoTheme::Mode::Light);
        };
        const zuvo::StoatChannel sharing = call.channel("线上分享");
        // Dereferenced without a check, which relies on this voice channel belonging to a space.
        const QString spaceId = *sharing.serverId();
        const QString peer = call.otherUser(0);
        // Ties the call's numeric user 2001 to the peer's account. This comes before that number
        // joins, so that the participant can be shown by name.
        call.demo->demo().zuvo().setPeerIdentity(2001, peer);
        zuvo::testing::awaitTask(appState.voice()->join(sharing));
        // Checked only after the join, and needed because the next line emits a signal through
        // this pointer.
        QVERIFY(call.engine);
        // Stands for the other person entering the call; no second client is involved. With the
        // user's own join the count becomes 2.
        emit call.engine->userJoined(2001);
        QTRY_COMPARE(appState.voice()->state().participantCount(), 2);
        const zuvo::UserMap &users = appState.derived()->allUsers();
        const QString self = appState.auth()->state().user()->id();

        QTRY_VERIFY(findItem(window.get(), QStringLiteral("compactLayout")));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("serverIcon_") + spaceId));
        QVERIFY(zuvo::testing::clickItem(
            findItem(window.get(), QStringLiteral("serverIcon_") + spaceId)));
        // The names are expected in the order of joining, the user first and then the peer, with
        // "、" between them.
        QTRY_COMPARE(labelText(window.get(), QStringLiteral("preview_") + sharing.id()),
                     users.find(self)->username() + QStringLiteral("、")
                         + users.find(peer)->username());
        QQuickItem *chip = findItem(window.get(), QStringLiteral("heads_") + sharing.id());
        QVERIFY(chip && chip->isVisible());
        QVERIFY(findItem(window.get(), QStringLiteral("panelSearchButton"))->isVisible());
        snapshot(QStringLiteral("home_call_compact"));

        // Crossing the limit replaces the compact panel while the call goes on, so the desktop
        // panel has to show a call that began before it was created.
        window->setWidth(1100);
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("desktopScaffold")));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("railServer_") + spaceId));
        QVERIFY(zuvo::testing::clickItem(
            findItem(window.get(), QStringLiteral("railServer_") + spaceId)));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(window.get(), QStringLiteral("channel_") + sharing.id())));
        // The names of the preview and the speaker carry no channel id, so they are searched for
        // inside this channel's row and not in the whole window.
        QTRY_COMPARE(zuvo::testing::findItem(row, QStringLiteral("channelPreview"))
                         ->property("text")
                         .toString(),
                     QStringLiteral("2 人在语音"));
        QVERIFY(zuvo::testing::findItem(row, QStringLiteral("channelInVoice"))->isVisible());
        snapshot(QStringLiteral("home_call_wide"));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The compact panel: the banner card opens the space's header link in
    // the browser (a link that is not http(s) is a notice); the invite
    // dialog offers "分享邀请" once there is a link, which opens the share
    // sheet; the magnifier opens the global search.
    void theBannerOpensItsLinkAndTheInviteIsShared()
    {
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        // Built on the session's server and declared after the session, so it is destroyed first
        // and the server it uses outlives it.
        zuvo::testing::AdminHostOnLoopback adminHost(demoSession.server());
        const QString official
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        const QString club = zuvo::testing::spaceNamed(appState, QStringLiteral("周末读书会"));
        // One space gets a complete https link and any other id gets "zuvo.example/x", which has
        // no scheme. The id is captured by value because the handler runs later, when a request
        // comes in.
        demoSession.server().route(
            "GET", QStringLiteral("/api/v1/public/spaces/:id/header-link"),
            [official](const zuvo::testing::StandinRequest &request) {
                const bool good = request.params.value(QStringLiteral("id")) == official;
                return StandinReply::json(
                    { { "header_link", good ? "https://zuvo.example/events" : "zuvo.example/x" },
                      { "discovery_image", nullptr } });
            });
        UrlRecorder browser;
        // From here on https links opened by the application go to the recorder, so no real
        // browser starts during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        // The handler is global and points at a local object. The guard also runs when a failed
        // check returns early, and since it is declared after the recorder it runs before the
        // recorder is destroyed.
        const auto unsetHandler
            = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("compactLayout")));
        // Waits until the named item exists and is visible, lets animations settle for 300 ms and
        // clicks it. It returns false if the item does not show up in time, so the failed check is
        // on the line that names the item.
        const auto click = [&](const QString &name) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] {
                    item = findItem(window.get(), name);
                    return item && item->isVisible();
                }))
                return false;
            QTest::qWait(300); // a sheet's or dialog's slide-in ends
            return zuvo::testing::clickItem(item);
        };
        // Fetches the instance that this engine's QML uses. The window here has no notice host, so
        // the text is read from the object and not from the screen.
        zuvo::SnackBar *snackBar = harness.engine().singletonInstance<zuvo::SnackBar *>(
            qmlTypeId("Zuvo.Base", 1, 0, "SnackBar"));
        QVERIFY(snackBar);

        QVERIFY(click(QStringLiteral("serverIcon_") + official));
        QVERIFY(click(QStringLiteral("spaceHeaderCard")));
        QTRY_COMPARE(browser.opened,
                     QList<QUrl> { QUrl(QStringLiteral("https://zuvo.example/events")) });
        // The other space's link has no scheme, so the same click on its card has to end in the
        // notice.
        QVERIFY(click(QStringLiteral("serverIcon_") + club));
        QVERIFY(click(QStringLiteral("spaceHeaderCard")));
        QTRY_COMPARE(snackBar->text(), QStringLiteral("管理员配置的链接格式不正确"));
        // Still only the first link: the malformed one was not handed to the browser.
        QCOMPARE(browser.opened.size(), 1);

        QVERIFY(click(QStringLiteral("spaceInviteButton")));
        // The link comes from the server after the dialog is open, so the label is polled until it
        // has text. A label that does not exist yet counts as empty too.
        QTRY_VERIFY(!labelText(window.get(), QStringLiteral("inviteLinkText")).isEmpty());
        QVERIFY(labelText(window.get(), QStringLiteral("inviteLinkText"))
                    .startsWith(QStringLiteral("https://")));
        QVERIFY(click(QStringLiteral("shareInviteButton")));
        // The share sheet opens over the panel, once the dialog is gone.
        QVERIFY(click(QStringLiteral("share-close")));
        // Waits until the sheet is gone from the tree, as it would otherwise still cover the panel
        // button clicked next.
        QTRY_VERIFY(!findItem(window.get(), QStringLiteral("share-close")));

        // The magnifier opens the global search.
        QVERIFY(click(QStringLiteral("panelSearchButton")));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("globalSearchPage")));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The DM menu's "通知：…" opens the conversation's level sheet in the
    // compact layout.
    void theDmMenuOpensTheLevelSheet()
    {
        DemoSession demoSession;
        AppState::setInstance(&demoSession.state());
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("compactLayout")));
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("tab_2"))));
        QQuickItem *dms = findItem(window.get(), QStringLiteral("dmTab"));
        QVERIFY(dms);
        const QString peerChannel = demoSession.demo().world().peerChannelId;
        // Raises the request on the tab by name, as the menu entry would, so the test covers how
        // the page answers it and not the menu. invokeMethod returns false when the name or the
        // argument type does not match.
        QVERIFY(
            QMetaObject::invokeMethod(dms, "notifySheetRequested", Q_ARG(QString, peerChannel)));
        QObject *sheet = nullptr;
        // Looked up as a plain QObject through the object tree, because a Qt Quick Controls popup
        // is not an item itself.
        QTRY_VERIFY((sheet = window->findChild<QObject *>(QStringLiteral("dmNotifySheet"))));
        QCOMPARE(sheet->property("channelId").toString(), peerChannel);
        // Set only once the opening transition has ended, so the click on a level meets an entry
        // that no longer moves.
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("level_1"))));
        // Choosing a level closes the sheet and removes it from the tree, so a later request gets
        // a new one with its own channel id.
        QTRY_VERIFY(!window->findChild<QObject *>(QStringLiteral("dmNotifySheet")));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The owner's space menu leads to the role sheet and the create-channel
    // sheet; "创建" reads "创建中…" and is off while its request runs, and a
    // failure keeps the sheet open with its input. Rendered light and dark.
    void theSpaceMenuLeadsToItsSheets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Walks from the space's menu to the role sheet and on to the dialog for a new role, and stops
    // at the name field, so no role is created.
    void theSpaceMenuLeadsToItsSheets()
    {
        QFETCH(bool, dark);
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        // After the session, which applies the stored mode.
        zuvo::ZuvoTheme::instance()->setMode(dark ? zuvo::ZuvoTheme::Mode::Dark
                                                  : zuvo::ZuvoTheme::Mode::Light);
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        window->setHeight(1000); // the owner's whole menu fits
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        const QString suffix = dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png");
        // Skipped without a picture folder. The file name is put together from the given name and
        // the row's suffix, so the light and dark runs do not overwrite each other.
        const auto snapshot = [&](const char *name) {
            if (folder.isEmpty())
                return;
            QTest::qWait(400); // sheets slide in, pictures arrive
            window->grabWindow().save(folder + QLatin1Char('/') + QLatin1String(name) + suffix);
        };
        // Waits for the item to be visible and for the slide-in to end before it clicks. A click
        // during the slide could land where the item no longer is.
        const auto click = [&](const QString &name) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] {
                    item = findItem(window.get(), name);
                    return item && item->isVisible();
                }))
                return false;
            QTest::qWait(300); // the sheet's slide-in ends
            return zuvo::testing::clickItem(item);
        };

        const QString club = zuvo::testing::spaceNamed(appState, QStringLiteral("周末读书会"));
        const QString official
            = zuvo::testing::spaceNamed(appState, QStringLiteral("ZUVO 官方社区"));
        // The two messages give both spaces something unread, which the panel pictures then show;
        // no check below depends on them.
        zuvo::testing::receiveMessage(appState, demoSession.channelNamed("闲聊"),
                                      demoSession.demo().world().peerId, QStringLiteral("在吗"));
        zuvo::testing::receiveMessage(appState, demoSession.channelNamed("本周书目"),
                                      demoSession.demo().world().peerId, QStringLiteral("周六见"));
        QVERIFY(click(QStringLiteral("serverIcon_") + official));
        snapshot("home_panel");
        // The user's own space is selected last, since the settings button opens the menu of the
        // space on display.
        QVERIFY(click(QStringLiteral("serverIcon_") + club));
        QVERIFY(click(QStringLiteral("spaceSettingsButton")));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("menu_roles")));
        snapshot("space_menu");
        QVERIFY(click(QStringLiteral("menu_roles")));
        // The number in the header is the count of roles this space has in the demo world, so a
        // list that was not loaded would show a different text.
        QTRY_COMPARE(labelText(window.get(), QStringLiteral("roleHeader")),
                     QStringLiteral("角色管理（2）"));
        snapshot("role_sheet");
        QVERIFY(click(QStringLiteral("createRoleButton")));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("roleNameField")));
        snapshot("role_dialog");
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // The DM tabs' list is rebuilt for changes of DMs and groups only, never
    // for a change of a space's channel.
    void directChannelsFollowConversationsOnly_data()
    {
        // A row gives one server event as JSON, the number of rebuilds it may cause, and the list
        // expected afterwards.
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<int>("rebuilds");
        QTest::addColumn<QStringList>("direct"); // id:name

        // The starting list. The direct conversation has no name of its own and appears under the
        // placeholder name; the group has one.
        const QStringList both { QStringLiteral("dm:未命名频道"), QStringLiteral("g1:周末出游") };
        QTest::newRow("space channel renamed")
            << QByteArray(R"({"type":"ChannelUpdate","id":"c1","data":{"name":"大厅"}})") << 0
            << both;
        // The two raw strings are joined by the compiler into one JSON text. The new channel names
        // a server, so it is not a conversation and must not cause a rebuild.
        QTest::newRow("space channel created")
            << QByteArray(R"({"type":"ChannelCreate","_id":"c2","channel_type":"TextChannel",)"
                          R"("server":"s1","name":"新人"})")
            << 0 << both;
        QTest::newRow("space channel deleted")
            << QByteArray(R"({"type":"ChannelDelete","id":"c1"})") << 0 << both;
        QTest::newRow("group renamed")
            << QByteArray(R"({"type":"ChannelUpdate","id":"g1","data":{"name":"读书"}})") << 1
            << QStringList { QStringLiteral("dm:未命名频道"), QStringLiteral("g1:读书") };
        // A new conversation is expected behind the existing ones, so the rebuilt list keeps its
        // order.
        QTest::newRow("DM opened")
            << QByteArray(R"({"type":"ChannelCreate","_id":"dm2","channel_type":"DirectMessage",)"
                          R"("recipients":["me","chen"]})")
            << 1 << both + QStringList { QStringLiteral("dm2:未命名频道") };
        QTest::newRow("group deleted") << QByteArray(R"({"type":"ChannelDelete","id":"g1"})") << 1
                                       << QStringList { QStringLiteral("dm:未命名频道") };
    }
    // Builds a small world by hand, sends it one event and counts the list's change signals.
    // Comparing the final content alone would not reveal a needless rebuild that gives the same
    // list.
    void directChannelsFollowConversationsOnly()
    {
        QFETCH(QByteArray, event);
        QFETCH(int, rebuilds);
        QFETCH(QStringList, direct);
        namespace json = boost::json;
        auto session = zuvo::testing::offlineSession();
        zuvo::ReadyData world;
        world.users = { json::object { { "_id", "me" }, { "username", "我" } },
                        json::object { { "_id", "lin" }, { "username", "林小雨" } },
                        json::object { { "_id", "chen" }, { "username", "陈大文" } } };
        world.servers = { json::object { { "_id", "s1" },
                                         { "owner", "me" },
                                         { "name", "读书会" },
                                         { "channels", json::array { "c1" } } } };
        world.channels = {
            json::object { { "_id", "c1" },
                           { "channel_type", "TextChannel" },
                           { "server", "s1" },
                           { "name", "闲聊" } },
            json::object { { "_id", "dm" },
                           { "channel_type", "DirectMessage" },
                           { "recipients", json::array { "me", "lin" } } },
            json::object { { "_id", "g1" },
                           { "channel_type", "Group" },
                           { "name", "周末出游" },
                           { "recipients", json::array { "me", "lin", "chen" } } },
        };
        // Set before the page state gets the session, so the first building of the list is over
        // before the spies start counting.
        session->setReady(world);
        HomePageState state;
        state.setSession(session.get());
        QSignalSpy rebuilt(&state, &HomePageState::directChannelsChanged);
        // Tells when the event has been worked into the derived state, which the check on the
        // rebuild count relies on.
        QSignalSpy applied(session->derived(), &zuvo::DerivedState::readyChanged);

        session->events()->route(json::parse(event.toStdString()).as_object());
        // Without this wait the rows expecting 0 rebuilds would pass just because the event had
        // not been handled yet.
        QTRY_COMPARE(applied.size(), 1);
        QCOMPARE(rebuilt.size(), rebuilds);
        QStringList shown;
        // Id and name go into one string, so a single comparison covers which channels are listed,
        // their names and their order.
        for (const zuvo::StoatChannel &channel : state.directChannels())
            shown.append(channel.id() + QLatin1Char(':') + channel.name());
        QCOMPARE(shown, direct);
    }

    // Lets the server fail the request late: the delay makes the busy state observable, and the
    // error shows what remains of the sheet afterwards.
    void creatingAChannelShowsItsBusyState()
    {
        DemoSession demoSession;
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = loadHome(harness);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString club = zuvo::testing::spaceNamed(appState, QStringLiteral("周末读书会"));
        const QString path = QStringLiteral("/api/servers/%1/channels").arg(club);
        // The 300 ms delay holds the request open long enough to check the button's text and click
        // it a second time before the error arrives.
        demoSession.server().respond("POST", path,
                                     StandinReply::error(500, "InternalError").after(300));

        QTRY_VERIFY(findItem(window.get(), QStringLiteral("serverIcon_") + club));
        QVERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("serverIcon_") + club)));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("spaceSettingsButton")));
        QVERIFY(zuvo::testing::clickItem(
            findItem(window.get(), QStringLiteral("spaceSettingsButton"))));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("menu_createChannel")));
        // The menu entry can already be found while the menu is still sliding in; the pause lets
        // it reach its place before the click.
        QTest::qWait(300);
        QVERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("menu_createChannel"))));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(window.get(), QStringLiteral("channelNameField"))));
        field->setProperty("text", QStringLiteral("读后感"));
        QTest::qWait(300);
        QQuickItem *create = findItem(window.get(), QStringLiteral("createChannelButton"));
        QVERIFY(zuvo::testing::clickItem(create));
        // Read without polling, so the button has to change during the click itself; polling could
        // overlook a gap in which a second click gets through.
        QCOMPARE(create->property("text").toString(), QStringLiteral("创建中…"));
        QVERIFY(!create->isEnabled());
        // The true result only says that the click was delivered. That the disabled button ignored
        // it is proved by the request count below.
        QVERIFY(zuvo::testing::clickItem(create)); // a second click does nothing
        // The old text returns once the delayed error has come in, so this is also the wait for
        // the reply.
        QTRY_COMPARE(create->property("text").toString(), QStringLiteral("创建"));
        QVERIFY(create->isEnabled());
        // One request for two clicks.
        QCOMPARE(demoSession.server().requestsTo("POST", path).size(), 1);
        // The typed name is still in the visible field, so the user can try again without entering
        // it anew.
        QCOMPARE(field->property("text").toString(), QStringLiteral("读后感"));
        QVERIFY(field->isVisible());
        QCOMPARE(zuvo::SnackBar::of(window->contentItem())->text(),
                 QStringLiteral("创建失败，请重试"));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }
};

// Supplies main(), which creates the application object and runs the test slots. The moc output is
// included after it because classes with Q_OBJECT are declared in this source file and not in a
// header.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
