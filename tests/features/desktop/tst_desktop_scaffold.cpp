#include "core/theme/zuvo_theme.h"
#include "core/widgets/snack_bar.h"
#include "demo_session.h"
#include "desktop_world.h"
#include "features/desktop/desktop_contacts_model.h"
#include "features/desktop/desktop_scaffold_state.h"
#include "features/desktop/desktop_shortcuts.h"
#include "offline_session.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "standin_demo_arrivals.h"
#include "standin_server.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;
using testing::findItem;
using testing::QmlHarness;

namespace {

// A key press (and its release) as the window receives it, repeated or not.
void press(QQuickWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat = false)
{
    // QTest::keyClick cannot mark a key as auto-repeated, so the events are built by hand.
    // sendEvent delivers synchronously and takes no ownership, which is why they can live on the
    // stack and why a signal spy can be read as soon as this returns.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, QString(), repeat);
    QCoreApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, QString(), repeat);
    QCoreApplication::sendEvent(window, &up);
}

// The workspace as the root view places it: the first page of the stack
// that takes the pages it pushes.
const QByteArray stackedWorkspace = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 1280; height: 800; visible: true
    StackView {
        anchors.fill: parent
        initialItem: DesktopScaffold { session: AppState }
    }
    SnackBarHost { anchors.fill: parent }
}
)";

// False both for an item that does not exist and for one that is hidden, itself or through a
// parent. A menu therefore counts as closed whether it was destroyed or only made invisible.
bool shown(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(window, name);
    return item && item->isVisible();
}

// Waits for the item to show, then clicks its middle.
bool clickWhenShown(QQuickWindow *window, const QString &name)
{
    // Looked up again at each poll, since the item may not exist yet at the first one. The pointer
    // found last is the one clicked, so the item has to live through the wait that follows.
    QQuickItem *item = nullptr;
    if (!QTest::qWaitFor([&] { return (item = findItem(window, name)) && item->isVisible(); }))
        return false;
    QTest::qWait(200); // an opening transition ends
    return testing::clickItem(item);
}

// A QML error gives null after the component's errors are logged, so callers check the result with
// QVERIFY before using it. The window runs on the harness's engine; callers declare the harness
// first so that it outlives the window.
std::unique_ptr<QQuickWindow> createWindow(QmlHarness &harness, const QByteArray &qml)
{
    QQmlComponent component(&harness.engine());
    // The URL is the base for relative references and the file name that appears in error
    // messages.
    component.setData(qml, QUrl(u"qrc:/test/DesktopWindow.qml"_s));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning().noquote() << component.errorString();
    return window;
}

} // namespace

// Qt Test runs each private slot as a test on one object of this class, and calls a slot ending in
// _data first to fill the rows for its namesake. The class has no fields, so nothing passes from
// one test to the next through it.
class TestDesktopScaffold : public QObject
{
    Q_OBJECT

private slots:
    // Text channels of the current space in the space's order, whatever
    // their categories (c1 is listed after c3 in its category), skipping
    // the voice room c2 and wrapping at both ends.
    void cyclesTextChannels_data()
    {
        // An empty string in the two selection columns or in the expected one means that nothing
        // is selected.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("selectedSpace");
        QTest::addColumn<QString>("selectedChannel");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("expected");

        // Taken together the rows walk the ring c1, c3, c4, c5 of space s1. A step of 1 from c5
        // returns to c1, and a step of -1 from c1 lands on c5.
        QTest::newRow("next") << 0 << u"s1"_s << u"c1"_s << 1 << u"c3"_s;
        QTest::newRow("next into another category") << 0 << u"s1"_s << u"c3"_s << 1 << u"c4"_s;
        QTest::newRow("past the voice room") << 0 << u"s1"_s << u"c4"_s << -1 << u"c3"_s;
        QTest::newRow("wraps forward") << 0 << u"s1"_s << u"c5"_s << 1 << u"c1"_s;
        QTest::newRow("wraps back") << 0 << u"s1"_s << u"c1"_s << -1 << u"c5"_s;
        // Without a current position the step enters the ring from its end: forward gives the
        // first channel, back gives the last.
        QTest::newRow("nothing selected, forward") << 0 << u"s1"_s << QString() << 1 << u"c1"_s;
        QTest::newRow("nothing selected, back") << 0 << u"s1"_s << QString() << -1 << u"c5"_s;
        // The DM is not among the text channels of s3, so it counts as no position and a forward
        // step gives the first one, e1.
        QTest::newRow("a DM selected") << 0 << u"s3"_s << u"dm-lin"_s << 1 << u"e1"_s;
        // With no space selected, the space that owns e1 supplies the ring, so the step reaches
        // e2.
        QTest::newRow("space from the channel") << 0 << QString() << u"e1"_s << 1 << u"e2"_s;
        // Only section 0 cycles; in section 1 the same selection that moved to c3 in the first row
        // stays at c1.
        QTest::newRow("another section") << 1 << u"s1"_s << u"c1"_s << 1 << u"c1"_s;
        // A selected space that is not in the snapshot is not replaced by the channel's own space,
        // so c1 stays instead of moving to c3.
        QTest::newRow("no joined space") << 0 << u"gone"_s << u"c1"_s << 1 << u"c1"_s;
        QTest::newRow("neither space nor channel") << 0 << QString() << QString() << 1 << QString();
    }
    void cyclesTextChannels()
    {
        QFETCH(int, section);
        QFETCH(QString, selectedSpace);
        QFETCH(QString, selectedChannel);
        QFETCH(int, delta);
        QFETCH(QString, expected);

        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        DesktopScaffoldState state;
        state.setSession(session.get());
        state.selectSection(section);
        DerivedState *derived = session->derived();
        // The derived state expresses "nothing selected" as nullopt, so the empty strings of the
        // table are converted here and back again with value_or below.
        derived->setSelectedServerId(selectedSpace.isEmpty() ? std::nullopt
                                                             : std::optional(selectedSpace));
        derived->setSelectedChannelId(selectedChannel.isEmpty() ? std::nullopt
                                                                : std::optional(selectedChannel));
        // The target is marked read.
        session->events()->route(boost::json::object { { "type", "Message" },
                                                       { "_id", "01HZZZZZZZZZZZZZZZZZZZZZZZ" },
                                                       { "channel", expected.toStdString() },
                                                       { "author", "lin" },
                                                       { "content", "新消息" } });

        // The message routed above arrived in the expected channel, so an unread count of 0 after
        // this call comes from opening the channel and not from its having had no messages.
        state.cycleChannel(delta);
        QCOMPARE(derived->selectedChannelId().value_or(QString()), expected);
        // Cycling leaves the selected space as it was. In the row "space from the channel" it is
        // still unset afterwards, although the ring came from that channel's space.
        QCOMPARE(derived->selectedServerId().value_or(QString()), selectedSpace);
        // Rows in which the selection does not move open nothing, so their unread count is not
        // checked.
        if (expected != selectedChannel && !expected.isEmpty())
            QCOMPARE(session->unread()->count(expected), 0);
    }

    // The derived values follow the selection; the member panel needs a
    // channel of a space.
    void derivesFromTheSelection()
    {
        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        DesktopScaffoldState state;
        state.setSession(session.get());
        // With neither a space nor a channel selected, discovery is the starting view.
        QVERIFY(state.showDiscovery());
        state.selectSpace(u"s2"_s);
        QCOMPARE(state.currentServerId(), u"s2"_s);
        QVERIFY(!state.showDiscovery());
        // The toggle is remembered even while the panel cannot be shown, so opening d1 below
        // brings the panel up without a second toggle.
        state.toggleMembers();
        QVERIFY(!state.showMemberPanel()); // no channel yet
        state.openChannel(u"d1"_s);
        QVERIFY(state.showMemberPanel());
        QCOMPARE(state.selectedChannel().value<StoatChannel>().name(), u"作品"_s);
        // A DM belongs to no space: the panel hides, but s2 stays current and the toggle is kept,
        // so the panel returns as soon as d2 is opened.
        state.openChannel(u"dm-lin"_s);
        QVERIFY(!state.showMemberPanel());
        QCOMPARE(state.currentServerId(), u"s2"_s);
        state.openChannel(u"c2"_s); // a voice room is not selected
        QCOMPARE(state.selectedChannelId(), u"dm-lin"_s);
        state.openChannel(u"d2"_s);
        QVERIFY(state.showMemberPanel());
        // Changing the section hides the panel without touching the selection; d2 is still the
        // selected channel.
        state.selectSection(DesktopScaffoldState::Messages);
        QVERIFY(!state.showMemberPanel());
        QCOMPARE(state.selectedChannelId(), u"d2"_s);
        state.selectSpace(u"s2"_s); // again: clears the channel, back to spaces
        QCOMPARE(state.section(), int(DesktopScaffoldState::Spaces));
        QVERIFY(state.selectedChannelId().isEmpty());
        state.openDiscovery();
        QVERIFY(state.showDiscovery());

        // A channel selected without a space makes its space the current one.
        session->derived()->setSelectedChannelId(u"e2"_s);
        // The selection was written straight to the derived state, past DesktopScaffoldState. The
        // current space therefore has to be worked out from e2, as no space was selected after
        // discovery opened.
        QCOMPARE(state.currentServerId(), u"s3"_s);
    }

    // Ctrl+K opens one search page at a time, and none while no page exists.
    void searchGuard()
    {
        // beginSearch works as a latch. It returns true once and holds searchOpen until endSearch
        // releases it, and it refuses while no search page is available. No session is needed for
        // this.
        DesktopScaffoldState state;
        QVERIFY(!state.beginSearch());
        state.setSearchAvailable(true);
        QVERIFY(state.beginSearch());
        QVERIFY(!state.beginSearch());
        state.endSearch();
        QVERIFY(!state.searchOpen());
        QVERIFY(state.beginSearch());
    }

    // Exactly these modifiers, on repeat too, while the focus is inside the
    // scope, also in a text field that would take Ctrl+K for itself.
    void shortcuts()
    {
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = createWindow(harness, R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 400; height: 200; visible: true
    FocusScope {
        id: scope
        objectName: "scope"
        width: 200; height: 200
        TextField { objectName: "inside"; text: "abc" }
        DesktopShortcuts { objectName: "shortcuts"; scope: scope }
    }
    TextField { objectName: "outside"; x: 220 }
}
)");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *shortcuts = window->findChild<DesktopShortcuts *>(u"shortcuts"_s);
        QVERIFY(shortcuts);
        // The spies are connected before the first key, and their counts add up over the whole
        // test, so the later comparisons give totals and not single steps.
        QSignalSpy search(shortcuts, &DesktopShortcuts::searchRequested);
        QSignalSpy cycle(shortcuts, &DesktopShortcuts::cycleRequested);
        QQuickItem *inside = findItem(window.get(), u"inside"_s);
        inside->forceActiveFocus();
        // In a text field Ctrl+K can delete up to the end of the line. With the cursor at 0 that
        // would remove all of "abc", while at the end of the text it would remove nothing and the
        // check below would prove nothing.
        inside->setProperty("cursorPosition", 0);

        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(search.count(), 1);
        QCOMPARE(inside->property("text").toString(), u"abc"_s); // not cut to the end
        // An extra Shift or Alt, or a missing Ctrl, must not match, so the count stays at 1
        // through these three presses.
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(window.get(), Qt::Key_K);
        QCOMPARE(search.count(), 1);
        // A held key keeps sending requests. Opening only one page is left to the beginSearch
        // latch, not to this signal.
        press(window.get(), Qt::Key_K, Qt::ControlModifier, true);
        QCOMPARE(search.count(), 2);

        // Of the five presses here three count: Ctrl+Alt+Down once and Ctrl+Alt+Up twice, the
        // second time as a repeat. Ctrl+Up without Alt and Ctrl+Alt+Shift+Down are ignored.
        QTest::keyClick(window.get(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(window.get(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        press(window.get(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, true);
        QTest::keyClick(window.get(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Down,
                        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(cycle.count(), 3);
        // The signal's argument is the step, with the same signs as in cycleChannel: 1 for Down
        // and next, -1 for Up and previous.
        QCOMPARE(cycle.at(0).at(0).toInt(), 1);
        QCOMPARE(cycle.at(1).at(0).toInt(), -1);
        QCOMPARE(cycle.at(2).at(0).toInt(), -1);

        // Focus outside the workspace: its keys are the field's.
        findItem(window.get(), u"outside"_s)->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        // Both totals are unchanged, so neither shortcut fired while the focus was in the outer
        // field.
        QCOMPARE(search.count(), 2);
        QCOMPARE(cycle.count(), 3);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // In the workspace: without a search page Ctrl+K does nothing; with one
    // it opens it once, and again after it was closed.
    void ctrlKOpensOneSearchPage()
    {
        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        session->derived()->setSelectedServerId(u"s1"_s); // discovery would reach the network
        // The AppState named in the QML below resolves to this session. The local variable still
        // owns it, so the instance has to be cleared before this function ends.
        AppState::setInstance(session.get());
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = createWindow(harness, R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    id: root
    width: 1100; height: 700; visible: true
    property bool withPage: false
    property alias stack: stack
    function back() { stack.pop() }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: DesktopScaffold {
            session: AppState
            searchPage: root.withPage ? page : null
        }
    }
    Component { id: page; Item { objectName: "searchPage" } }
}
)");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // This is the state object the scaffold made for itself, so the test reads what the QML
        // did and does not drive it directly.
        auto *state = window->findChild<DesktopScaffoldState *>(u"desktopScaffoldState"_s);
        QVERIFY(state);
        QObject *stack = window->property("stack").value<QObject *>();
        // The shortcuts act only while the focus is inside their scope, so the workspace needs it
        // before the first key.
        findItem(window.get(), u"desktopScaffold"_s)->forceActiveFocus();

        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        // A depth of 1 is the scaffold alone. The search page is still null, so the key must
        // neither push a page nor leave the latch set, or the next press would be refused.
        QCOMPARE(stack->property("depth").toInt(), 1);
        QVERIFY(!state->searchOpen());

        // The binding on searchPage follows at once, so the next key press already finds a page
        // and needs no wait.
        window->setProperty("withPage", true);
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(stack->property("depth").toInt(), 2);
        QVERIFY(state->searchOpen());
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        // A depth of 3 here would mean that a second search page was stacked on the first.
        QCOMPARE(stack->property("depth").toInt(), 2);

        // The page is popped through the stack, as the root view does, and not by the scaffold.
        // searchOpen has to fall by itself all the same, or Ctrl+K would stay dead after the first
        // search.
        QMetaObject::invokeMethod(window.get(), "back");
        QTRY_VERIFY(!state->searchOpen());
        // The workspace has to be visible again before the key is sent, as the pop may still be in
        // transition when searchOpen falls.
        QTRY_VERIFY(findItem(window.get(), u"desktopScaffold"_s)->isVisible());
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(stack->property("depth").toInt(), 2);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The window goes first because its items are bound to the session. Only then is the
        // instance cleared, and the session itself is destroyed last, when the function returns.
        window.reset();
        AppState::setInstance(nullptr);
    }

    // A friend without a DM: the server makes one, it joins the snapshot
    // once, is selected and read, and the workspace shows "私信".
    void openContactMakesAMissingDm()
    {
        testing::DemoSession demoSession;
        AppState &session = demoSession.state();
        // The third user of the demo world is the friend who has no DM yet; the request count and
        // the channel count below depend on that.
        const QString chen = QString::fromUtf8(
            demoSession.demo().world().users.at(2).at("_id").as_string().c_str());
        const QString dmPath = u"/api/users/"_s + chen + u"/dm"_s;
        DesktopScaffoldState state;
        state.setSession(&session);
        // Later counts are compared with this one, so the test does not depend on how many
        // channels the demo world holds.
        const qsizetype channelsBefore = session.derived()->channels().size();

        // waitFor runs the event loop until the coroutine has finished, so the server's reply has
        // been handled and the results can be compared without polling.
        QCoro::waitFor(state.openContactTask(chen));
        // The DM is asked for with GET, and the server makes it if there is none. Exactly one
        // request goes out for the first open.
        QCOMPARE(demoSession.server().requestsTo("GET", dmPath).size(), 1);
        QCOMPARE(session.derived()->channels().size(), channelsBefore + 1);
        const QString dm = session.derived()->selectedChannelId().value_or(QString());
        const StoatChannel *channel = session.derived()->channels().find(dm);
        QVERIFY(channel);
        QCOMPARE(channel->channelType(), u"DirectMessage"_s);
        QVERIFY(channel->recipients().contains(chen));
        QCOMPARE(state.section(), int(DesktopScaffoldState::Messages));

        // Again, and the friend whose DM the snapshot holds: nothing added.
        state.selectSection(DesktopScaffoldState::Friends);
        // The DM is now in the snapshot. The count stays at channelsBefore + 1, so the channel is
        // not inserted a second time, and the same id is selected.
        QCoro::waitFor(state.openContactTask(chen));
        QCOMPARE(session.derived()->channels().size(), channelsBefore + 1);
        QCOMPARE(session.derived()->selectedChannelId().value_or(QString()), dm);
        // This friend's DM was in the demo world from the start, so the selection moves to it
        // while the channel count does not change.
        QCoro::waitFor(state.openContactTask(demoSession.demo().world().peerId));
        QCOMPARE(session.derived()->channels().size(), channelsBefore + 1);
        QCOMPARE(session.derived()->selectedChannelId().value_or(QString()),
                 demoSession.demo().world().peerChannelId);

        // A refused open changes nothing.
        state.selectSection(DesktopScaffoldState::Friends);
        // The section was set to Friends just before, so a switch to Messages made ahead of the
        // server's answer would show here.
        QCoro::waitFor(state.openContactTask(u"nobody"_s));
        QCOMPARE(state.section(), int(DesktopScaffoldState::Friends));
        QCOMPARE(session.derived()->selectedChannelId().value_or(QString()),
                 demoSession.demo().world().peerChannelId);
    }

    // Face-to-face friends sorted without regard to case, the incoming
    // request left out.
    void friendsList()
    {
        testing::DemoSession demoSession;
        DesktopContactsModel model;
        model.setSession(&demoSession.state());
        // This counts friends, not rows: with the heading the model has three rows.
        QCOMPARE(model.friendCount(), 2);
        // The rows are flattened into one list of texts, the title for a heading and the name for
        // a friend, so that a single comparison covers content and order.
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            rows << (index.data(DesktopContactsModel::KindRole).toInt()
                             == DesktopContactsModel::Section
                         ? index.data(DesktopContactsModel::TitleRole).toString()
                         : index.data(DesktopContactsModel::NameRole).toString());
        }
        // The heading carries the friend count. 林 (U+6797) comes before 陈 (U+9648) as in code
        // point order; by pinyin, chen would come before lin.
        QCOMPARE(rows, (QStringList { u"面对面好友 — 2"_s, u"林小雨"_s, u"陈大文"_s }));
    }

    // The workspace against the demo world, looked at as pictures:
    // ZUVO_PNG_DIR=/some/folder saves them.
    void rendersTheWorkspace_data()
    {
        // The whole walk through the workspace runs once for each row, each time with a new
        // session and window.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rendersTheWorkspace()
    {
        QFETCH(bool, dark);
        testing::DemoSession demoSession;
        AppState &session = demoSession.state();
        AppState::setInstance(&session);
        // The official space's cover on the discovery page.
        QImage cover(640, 200, QImage::Format_RGB32);
        cover.fill(QColor(0x3a, 0x6e, 0xa5));
        QByteArray png;
        QBuffer buffer(&png);
        // The buffer has to be open for writing before the image is saved. It has no file name to
        // take a format from, so the format is named in the save call.
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "PNG");
        // Registered before the window exists, because the discovery page is the first thing shown
        // and asks for its cover then.
        demoSession.server().respond("GET", u"/autumn/banners/official-banner"_s,
                                     testing::StandinReply::raw(png, "image/png"));
        // The session's stored theme mode drives the theme.
        QVERIFY(QCoro::waitFor(
            session.themeMode()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light)));
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = createWindow(harness, stackedWorkspace);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *state = window->findChild<DesktopScaffoldState *>(u"desktopScaffoldState"_s);
        QVERIFY(findItem(window.get(), u"desktopDiscovery"_s)->isVisible());
        // Without the variable the pictures are skipped together with most of the waits that only
        // serve them; the checks run either way.
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        const QString suffix = dark ? u"_dark.png"_s : u"_light.png"_s;
        if (!folder.isEmpty()) {
            QTest::qWait(500); // the theme's blend and the cover
            window->grabWindow().save(folder + u"/desktop_start"_s + suffix);
        }

        // "热门" starts the discovery page afresh in its popular mode.
        QObject *discovery = findItem(window.get(), u"communityDiscovery"_s);
        // This pointer is used only before the click on "热门". Afterwards the page is looked up by
        // name again, as the click starts a new one.
        QVERIFY(discovery);
        QVERIFY(!discovery->property("popular").toBool());
        QVERIFY(testing::clickItem(findItem(window.get(), u"railPopular"_s)));
        QTRY_VERIFY(findItem(window.get(), u"communityDiscovery"_s)->property("popular").toBool());

        // Channel and space ids are taken from the demo world by channel name and not written into
        // the test. Reading the space with value() requires a channel that belongs to one.
        const QString lounge = demoSession.channelNamed("闲聊");
        const QString space = session.derived()->channels().find(lounge)->serverId().value();
        QVERIFY(testing::clickItem(findItem(window.get(), u"railServer_"_s + space)));
        // The rows of the space appear some time after its rail button is clicked, so the click
        // itself is polled. It may land more than once, which leaves the same channel selected.
        QTRY_VERIFY(testing::clickItem(findItem(window.get(), u"channel_"_s + lounge)));
        QCOMPARE(state->selectedChannelId(), lounge);
        // Messages arrive elsewhere: unread pills, the DM badge, new previews.
        testing::deliverDemoArrivals(demoSession.demo());
        // The lounge is the open channel, so messages for this other one stay unread and its row
        // has to show all three.
        QTRY_COMPARE(findItem(window.get(), u"channel_"_s + demoSession.channelNamed("意见反馈"))
                         ->property("unread")
                         .toInt(),
                     3);
        // Switches the member panel on. Its visibility is checked further down, after the invite
        // dialogs have closed.
        QVERIFY(testing::clickItem(findItem(window.get(), u"chatMembersButton"_s)));
        // An invite on the space's first channel, its link copied.
        QVERIFY(testing::clickItem(findItem(window.get(), u"inviteButton"_s)));
        QQuickItem *copy = nullptr;
        QTRY_VERIFY((copy = findItem(window.get(), u"inviteCopy"_s)) && copy->isVisible());
        const QString link = findItem(window.get(), u"inviteLink"_s)->property("text").toString();
        // The host of the link comes from the session's instance configuration, so the expected
        // prefix is built from the same source.
        QVERIFY2(link.startsWith(u"https://"_s + session.instanceConfig().host() + u"/invite/"_s),
                 qPrintable(link));
        QTest::qWait(300); // the dialog's opening transition
        if (!folder.isEmpty())
            window->grabWindow().save(folder + u"/desktop_invite"_s + suffix);
        QVERIFY(testing::clickItem(copy));
        // The clipboard is shared with the rest of the system, so its text is compared with this
        // invite's link and not just tested for being non-empty.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), link);
        // Again, a new invite handed to the share sheet.
        QTRY_VERIFY(!findItem(window.get(), u"inviteDialog"_s));
        // The first dialog had to be gone before this click. Otherwise the lookups below could
        // find its items and its old link.
        QVERIFY(testing::clickItem(findItem(window.get(), u"inviteButton"_s)));
        QQuickItem *share = nullptr;
        QTRY_VERIFY((share = findItem(window.get(), u"inviteShare"_s)) && share->isVisible());
        // A different link shows that a second invite was made and the first was not reused.
        QVERIFY(findItem(window.get(), u"inviteLink"_s)->property("text").toString() != link);
        QTest::qWait(300);
        QVERIFY(testing::clickItem(share));
        QObject *sheet = nullptr;
        // The sheet is found as a plain object and asked whether it is open; once closed it has to
        // disappear from the lookup altogether.
        QTRY_VERIFY((sheet = testing::findNamed(window.get(), u"socialShareSheet"_s))
                    && sheet->property("opened").toBool());
        QTest::qWait(300);
        QVERIFY(testing::clickItem(findItem(window.get(), u"share-close"_s)));
        QTRY_VERIFY(!testing::findNamed(window.get(), u"socialShareSheet"_s));
        QTRY_VERIFY(findItem(window.get(), u"desktopMemberPanel"_s)->isVisible());
        // Previews arrive for every text channel of the space.
        QTRY_VERIFY(!findItem(window.get(), u"channel_"_s + demoSession.channelNamed("公告"))
                         ->property("preview")
                         .toString()
                         .startsWith(u"暂无"_s));

        // A member's space menu: invite, the public id and leaving.
        QVERIFY(clickWhenShown(window.get(), u"spaceMenuButton"_s));
        QTRY_VERIFY(shown(window.get(), u"desktopMenu_leave"_s));
        // For a member who is not the owner the delete entry is not created at all, which is
        // stricter than being hidden.
        QVERIFY(!findItem(window.get(), u"desktopMenu_delete"_s));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // The menu has to be closed before the next click, which it could otherwise take for
        // itself.
        QTRY_VERIFY(!shown(window.get(), u"desktopMenu_leave"_s));

        QVERIFY(testing::clickItem(findItem(window.get(), u"category_cat-voice"_s)));
        QQuickItem *feedback
            = findItem(window.get(), u"channel_"_s + demoSession.channelNamed("意见反馈"));
        // mouseMove expects window coordinates, so the point is mapped from the row to the scene:
        // half its width across and 20 down from its top.
        QTest::mouseMove(window.get(),
                         feedback->mapToScene(QPointF(feedback->width() / 2, 20)).toPoint());
        if (!folder.isEmpty()) {
            QTest::qWait(800);
            window->grabWindow().save(folder + u"/desktop_space"_s + suffix);
        }
        QVERIFY(testing::clickItem(findItem(window.get(), u"railMessages"_s)));
        QTRY_VERIFY(findItem(window.get(), u"desktopDmList"_s));
        if (!folder.isEmpty()) {
            QTest::qWait(500);
            window->grabWindow().save(folder + u"/desktop_dms"_s + suffix);
        }
        QVERIFY(testing::clickItem(findItem(window.get(), u"railFriends"_s)));
        QTRY_VERIFY(findItem(window.get(), u"desktopContactsList"_s));
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/desktop_friends"_s + suffix);
        }
        // The owner's space menu, and "创建或加入空间" from the rail.
        const QString club = session.derived()
                                 ->channels()
                                 .find(demoSession.channelNamed("本周书目"))
                                 ->serverId()
                                 .value();
        QVERIFY(clickWhenShown(window.get(), u"railServer_"_s + club));
        QVERIFY(clickWhenShown(window.get(), u"spaceMenuButton"_s));
        QTRY_VERIFY(shown(window.get(), u"desktopMenu_delete"_s));
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/desktop_space_menu"_s + suffix);
        }
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(window.get(), u"desktopMenu_delete"_s));
        QVERIFY(clickWhenShown(window.get(), u"railCreateSpace"_s));
        // The same dialog object is polled for opened and later for visible, so it has to outlive
        // its closing, unlike the invite dialog, which is gone afterwards.
        QObject *createSpace = testing::findNamed(window.get(), u"createSpaceDialog"_s);
        QTRY_VERIFY(createSpace->property("opened").toBool());
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/desktop_create_space"_s + suffix);
        }
        QVERIFY(clickWhenShown(window.get(), u"createSpaceDialogClose"_s));
        QTRY_VERIFY(!createSpace->property("visible").toBool());

        // "我的": the profile page alone right of the rail.
        QVERIFY(testing::clickItem(findItem(window.get(), u"railAvatar"_s)));
        QTRY_VERIFY(findItem(window.get(), u"profileTab"_s));
        // The other panels stay in the scene and are only hidden, so they are looked up and asked
        // for their visibility instead of being expected to be missing.
        QVERIFY(!findItem(window.get(), u"desktopSecondPanel"_s)->isVisible());
        QVERIFY(!findItem(window.get(), u"desktopChat"_s)->isVisible());
        QVERIFY(!findItem(window.get(), u"desktopMemberPanel"_s)->isVisible());
        if (!folder.isEmpty()) {
            QTest::qWait(500);
            window->grabWindow().save(folder + u"/desktop_profile"_s + suffix);
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // "创建频道" sends the name and the chosen type; "创建" is off and reads
    // "创建中…" while its request runs, and a failure keeps the dialog with
    // its input. A refused leave reads "操作失败，请重试".
    void theSpaceMenuRunsItsActions()
    {
        testing::DemoSession demoSession;
        AppState &session = demoSession.state();
        AppState::setInstance(&session);
        // Gives the id of the space that holds the named channel. The name must exist in the demo
        // world and its channel must belong to a space, since nothing is checked on the way.
        const auto spaceOf = [&](const char *channel) {
            return session.derived()
                ->channels()
                .find(demoSession.channelNamed(channel))
                ->serverId()
                .value();
        };
        const QString club = spaceOf("本周书目");
        const QString official = spaceOf("闲聊");
        // After the session, which applies the stored mode.
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);
        const QString channels = u"/api/servers/%1/channels"_s.arg(club);
        // The refusal is held back by 300 ms, which leaves time to see the busy button and to
        // click it again before the answer arrives.
        demoSession.server().respond("POST", channels,
                                     testing::StandinReply::error(500, "InternalError").after(300));
        // Leaving is sent as DELETE on the space, the request that is counted at the end.
        demoSession.server().respond("DELETE", u"/api/servers/"_s + official,
                                     testing::StandinReply::error(500, "InternalError"));
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = createWindow(harness, stackedWorkspace);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        SnackBar *notices = SnackBar::of(window->contentItem());

        QVERIFY(clickWhenShown(window.get(), u"railServer_"_s + club));
        QVERIFY(clickWhenShown(window.get(), u"spaceMenuButton"_s));
        QVERIFY(clickWhenShown(window.get(), u"desktopMenu_createChannel"_s));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(window.get(), u"nameField"_s)));
        // The spaces around the name are deliberate: the request below carries the trimmed name,
        // while the field keeps exactly what was typed.
        field->setProperty("text", u" 读后感 "_s);
        QVERIFY(clickWhenShown(window.get(), u"chipVoice"_s));
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/desktop_create_channel_light.png"_s);
        }
        QQuickItem *create = findItem(window.get(), u"submitButton"_s);
        QVERIFY(testing::clickItem(create));
        // Compared without polling, so the button has to be off by the time the click returns. If
        // it changed later, a fast second click could send another request.
        QCOMPARE(create->property("text").toString(), u"创建中…"_s);
        QVERIFY(!create->isEnabled());
        // The click is delivered to a disabled button. Its effect is judged by the request count
        // after the reply, which must still be 1.
        QVERIFY(testing::clickItem(create)); // a second click sends nothing
        // The return of the normal label marks the end of the request, so the log and the notice
        // can be read directly from here on.
        QTRY_COMPARE(create->property("text").toString(), u"创建"_s);
        const QList<testing::StandinRequest> sent
            = demoSession.server().requestsTo("POST", channels);
        QCOMPARE(sent.size(), 1);
        // The body must hold these two keys and no others; their order does not matter when JSON
        // objects are compared.
        QCOMPARE(sent[0].json,
                 (boost::json::value(
                     boost::json::object { { "type", "Voice" }, { "name", "读后感" } })));
        QCOMPARE(notices->text(), u"创建失败"_s);
        // After the failure the dialog is still open with its untrimmed input, so the user can try
        // again without typing the name anew.
        QVERIFY(field->isVisible());
        QCOMPARE(field->property("text").toString(), u" 读后感 "_s);
        QVERIFY(clickWhenShown(window.get(), u"cancelButton"_s));
        QTRY_VERIFY(!findItem(window.get(), u"nameField"_s));
        // Removes the notice of the failed creation, so that the text read after the leave belongs
        // to the leave.
        notices->clear();

        QVERIFY(clickWhenShown(window.get(), u"railServer_"_s + official));
        QVERIFY(clickWhenShown(window.get(), u"spaceMenuButton"_s));
        QVERIFY(clickWhenShown(window.get(), u"desktopMenu_leave"_s));
        // The menu entry sends nothing by itself; the request goes out only after the
        // confirmation.
        QTRY_VERIFY(shown(window.get(), u"confirmButton"_s));
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/desktop_leave_light.png"_s);
        }
        QVERIFY(clickWhenShown(window.get(), u"confirmButton"_s));
        QTRY_COMPARE(notices->text(), u"操作失败，请重试"_s);
        QCOMPARE(demoSession.server().requestsTo("DELETE", u"/api/servers/"_s + official).size(),
                 1);
        // The server refused, so the space must still be in the snapshot and not have been removed
        // ahead of the answer.
        QVERIFY(session.derived()->servers().find(official));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }
};

// Generates main with the application object that windows and the clipboard need. The class is
// declared in a source file, so its moc output is included below it.
QTEST_MAIN(TestDesktopScaffold)
#include "tst_desktop_scaffold.moc"
