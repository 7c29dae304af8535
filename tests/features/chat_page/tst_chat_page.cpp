#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/chat/chat_view_state.h"
#include "features/chat_page/channel_search_state.h"
#include "features/chat_page/chat_page_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_chat.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// A window with the chat page of a channel as the first page of a
// navigator, pushed or embedded.
std::unique_ptr<QQuickWindow> chatWindow(QmlHarness &harness, const QString &channelId,
                                         bool embedded)
{
    QQmlComponent component(&harness.engine());
    // The StackView gives the page a navigator to push its search page on, and tests read its
    // depth and busy properties. The toggles property counts toggleMembers signals, which the
    // embedded page sends to its host.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                      "ApplicationWindow { width: 900; height: 640; visible: true\n"
                      "  color: ZuvoTheme.surface\n"
                      "  property int toggles: 0\n"
                      "  StackView { id: stack; objectName: \"stack\"; anchors.fill: parent\n"
                      "    initialItem: ChatPage { session: AppState; embedded: "
                          + QByteArray(embedded ? "true" : "false")
                          + "\n      channel: AppState.derived.channelById(\"" + channelId.toUtf8()
                          + "\")\n      onToggleMembers: toggles += 1 } }\n"
                            "  SnackBarHost { anchors.fill: parent } }",
                      QUrl(u"qrc:/test/ChatPageWindow.qml"_s));
    // A QML error leaves the pointer null; the reason is logged here because the callers can only
    // verify that a window exists.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning().noquote() << component.errorString();
    return window;
}

void savePng(QQuickWindow *window, const QString &name, bool dark)
{
    // Does nothing unless ZUVO_PNG_DIR is set, so normal runs skip the 400 ms given to animations
    // before the grab.
    if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
        QTest::qWait(400);
        window->grabWindow().save(folder + u"/"_s + name + (dark ? u"_dark"_s : u"_light"_s)
                                  + u".png"_s);
    }
}

// A missing item counts as not shown, so !shown() passes both for an item that is hidden and for
// one that was never created.
bool shown(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(window, name);
    return item && item->isVisible();
}

// A message not yet in the timeline has a negative row and gives false, which makes this fit for
// polling while a jump loads.
bool highlighted(ChatViewState *chat, const QString &messageId)
{
    const int row = chat->timeline()->indexOfId(messageId);
    return row >= 0
        && chat->timeline()->index(row).data(ChatTimelineModel::HighlightedRole).toBool();
}

} // namespace

// The chat page as a person meets it: the pushed page of a space channel
// with its search (Ctrl+F from the composer), pinned list and member
// drawer; the embedded header; a direct message without space actions.
class TestChatPage : public QObject
{
    Q_OBJECT

private slots:
    // The whole scenario runs once per theme, which also gives the saved pictures their two
    // variants.
    void pushedSpaceChannel_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pushedSpaceChannel()
    {
        QFETCH(bool, dark);
        DemoSession demo;
        // Must come before chatWindow(): the QML resolves AppState and the channel while the page
        // is being created.
        AppState::setInstance(&demo.state());
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        const QString books = demo.channelNamed("本周书目");
        // Declared before the window, so it is destroyed after it and the engine outlives the
        // items it made.
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = chatWindow(harness, books, false);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *chat = window->findChild<ChatViewState *>(u"chatViewState"_s);
        QVERIFY(chat);
        // The jumps below need a filled timeline, so the first load has to be over.
        QTRY_VERIFY(!chat->loading());

        QCOMPARE(findItem(window.get(), u"chatTitle"_s)->property("text").toString(),
                 u"本周书目"_s);
        QVERIFY(shown(window.get(), u"chatAppBar"_s));
        QVERIFY(shown(window.get(), u"chatChannelIcon"_s));
        QVERIFY(shown(window.get(), u"chatMembersButton"_s));
        // The pushed page leaves out the online count, while embeddedHeader expects it.
        QVERIFY(!shown(window.get(), u"chatOnlineCount"_s));
        savePng(window.get(), u"chat_page_pushed"_s, dark);

        // Pinned list: the pinned message, and a tap jumps to it.
        QVERIFY(clickItem(findItem(window.get(), u"chatPinnedButton"_s)));
        // The first demo message of this channel is the pinned one, and its id is part of the
        // object name of its row.
        const QString pinnedId = QString::fromStdString(
            std::string(demo.demo().chat().messages(books).first().at("_id").as_string()));
        QTRY_VERIFY(shown(window.get(), u"messageHit_"_s + pinnedId));
        savePng(window.get(), u"chat_pinned_sheet"_s, dark);
        QVERIFY(clickItem(findItem(window.get(), u"messageHit_"_s + pinnedId)));
        QTRY_VERIFY(highlighted(chat, pinnedId));
        // The sheet must be gone from the item tree, not merely hidden, before the next step takes
        // the focus.
        QTRY_VERIFY(!findItem(window.get(), u"pinnedSheet"_s));

        // Ctrl+F with the focus in the composer opens the search page.
        QQuickItem *field = findItem(window.get(), u"composerField"_s);
        QVERIFY(field);
        // A focused text field sees key presses first, so this checks that the shortcut still gets
        // through.
        field->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shown(window.get(), u"channelSearchPage"_s));
        QQuickItem *searchField = findItem(window.get(), u"searchField"_s);
        // The search field takes the focus by itself; the Return key below depends on that.
        QTRY_VERIFY(searchField->hasActiveFocus());
        // Set as a property, so no key events are needed for the Chinese text. Return then submits
        // it.
        searchField->setProperty("text", u"沉重"_s);
        QTest::keyClick(window.get(), Qt::Key_Return);
        auto *search = window->findChild<ChannelSearchState *>(u"channelSearchState"_s);
        QTRY_VERIFY(search && search->searched());
        const QString hitId
            = search->results()->index(0).data(MessageHitModel::MessageIdRole).toString();
        QTRY_VERIFY(shown(window.get(), u"messageHit_"_s + hitId));
        savePng(window.get(), u"chat_search_page"_s, dark);
        // StackView swallows mouse input during a transition, so a click before the push has
        // finished would be lost.
        QTRY_VERIFY(!findItem(window.get(), u"stack"_s)->property("busy").toBool());
        QVERIFY(clickItem(findItem(window.get(), u"messageHit_"_s + hitId)));
        // Depth 1 means the search page was popped and the chat page is on top again, where the
        // hit gets its highlight.
        QTRY_COMPARE(findItem(window.get(), u"stack"_s)->property("depth").toInt(), 1);
        QTRY_VERIFY(highlighted(chat, hitId));

        // The member drawer at the end edge.
        QTRY_VERIFY(!findItem(window.get(), u"stack"_s)->property("busy").toBool());
        QVERIFY(clickItem(findItem(window.get(), u"chatMembersButton"_s)));
        QObject *drawerPopup = findNamed(window.get(), u"memberDrawerPopup"_s);
        QVERIFY(drawerPopup);
        // A popup reports opened once its enter transition is over, not when it starts to show.
        QTRY_VERIFY(drawerPopup->property("opened").toBool());
        QTRY_VERIFY(shown(window.get(), u"memberDrawer"_s));
        // The drawer is titled with the name of the space, not of the channel.
        QCOMPARE(findItem(window.get(), u"memberDrawerTitle"_s)->property("text").toString(),
                 u"周末读书会"_s);
        savePng(window.get(), u"chat_member_drawer"_s, dark);

        // Moderation from the drawer: a kick through the sheet and its
        // confirmation.
        QString wang;
        // Member tiles are named by user id, so the id is looked up from the username first.
        for (const StoatUser &user : demo.state().derived()->allUsers()) {
            if (user.username() == u"王芳"_s)
                wang = user.id();
        }
        // Invoked by name, so the test need not hold a button down for the real press time.
        QVERIFY(QMetaObject::invokeMethod(findItem(window.get(), u"memberTile_"_s + wang),
                                          "pressAndHold"));
        QTRY_VERIFY(shown(window.get(), u"manageKick"_s));
        QTest::qWait(300); // the sheet slides in
        QVERIFY(clickItem(findItem(window.get(), u"manageKick"_s)));
        QTRY_VERIFY(shown(window.get(), u"confirmMemberAccept"_s));
        QVERIFY(clickItem(findItem(window.get(), u"confirmMemberAccept"_s)));
        const QString spaceId = window->findChild<ChatPageState *>(u"chatPageState"_s)->serverId();
        // The kick has to arrive as exactly one DELETE on the member's path, after the
        // confirmation.
        QTRY_COMPARE(demo.server()
                         .requestsTo("DELETE", u"/api/servers/"_s + spaceId + u"/members/"_s + wang)
                         .size(),
                     1);

        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The instance points into demo, which ends with this function.
        AppState::setInstance(nullptr);
    }

    void embeddedHeader()
    {
        DemoSession demo;
        AppState::setInstance(&demo.state());
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);
        const QString lounge = demo.channelNamed("闲聊");
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window = chatWindow(harness, lounge, true);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QVERIFY(shown(window.get(), u"chatHeader"_s));
        QCOMPARE(findItem(window.get(), u"chatHeader"_s)->height(), 60.0);
        auto *page = window->findChild<ChatPageState *>(u"chatPageState"_s);
        QVERIFY(page);
        // The official space: the demo account, 林小雨 and 陈大文, all online.
        QCOMPARE(page->memberCount(), 3);
        // The online count equals the member count here, so this does not show how offline members
        // are treated.
        QCOMPARE(page->onlineCount(), 3);
        QVERIFY(shown(window.get(), u"chatOnlineCount"_s));
        // Embedded, the button just signals the host: toggles goes from 0 to 1 and the page opens
        // no drawer of its own.
        QVERIFY(clickItem(findItem(window.get(), u"chatMembersButton"_s)));
        QCOMPARE(window->property("toggles").toInt(), 1);
        QVERIFY(!shown(window.get(), u"memberDrawer"_s));
        savePng(window.get(), u"chat_page_embedded"_s, false);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        AppState::setInstance(nullptr);
    }

    void directMessage()
    {
        DemoSession demo;
        AppState::setInstance(&demo.state());
        QmlHarness harness;
        std::unique_ptr<QQuickWindow> window
            = chatWindow(harness, demo.demo().world().peerChannelId, true);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // A direct message is titled with the other person's name.
        QCOMPARE(findItem(window.get(), u"chatTitle"_s)->property("text").toString(), u"林小雨"_s);
        QVERIFY(!shown(window.get(), u"chatChannelIcon"_s));
        QVERIFY(!shown(window.get(), u"chatOnlineCount"_s));
        QVERIFY(!shown(window.get(), u"chatMembersButton"_s));
        // Search stays available although the member actions are gone.
        QVERIFY(clickItem(findItem(window.get(), u"chatSearchButton"_s)));
        QTRY_VERIFY(shown(window.get(), u"channelSearchPage"_s));
        // The hint names the person without the "#" that channel names get, as in "搜索 #本周书目 的消息".
        QCOMPARE(findItem(window.get(), u"channelSearchBar"_s)->property("hint").toString(),
                 u"搜索 林小雨 的消息"_s);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestChatPage)
#include "tst_chat_page.moc"
