/*
 * Drives the chat view in a real QML window against the demo server, once in the light and once in
 * the dark theme. One long test walks through the voice bubble, the message menu, pinning,
 * forwarding, pasting, the drop overlay and recording. The steps share one window, so their order
 * matters and a step has to clear what would disturb the next. Results are read from the visible
 * items, from the view's state object and from the requests the server received. The app state,
 * the theme mode and the recorder factory are global and are set before the window is built.
 */
#include "chat_action_fixtures.h"
#include "core/theme/zuvo_theme.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"
#include "qml_harness.h"
#include "quick_test_utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// ZUVO_PNG_DIR=/some/folder keeps what the window showed.
void savePng(QQuickWindow *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
    if (folder.isEmpty())
        return;
    // Gives running animations time to end before the grab; runs that keep no pictures do not
    // wait.
    QTest::qWait(300);
    window->grabWindow().save(folder + u'/' + name + u".png"_s);
}

// Texts of the menu entries now visible; an empty list means that no menu is showing.
QStringList menuLabels(QQuickWindow *window)
{
    QStringList labels;
    for (QQuickItem *label : findVisibleItems(window->contentItem(), u"contextMenuLabel"_s))
        labels.append(label->property("text").toString());
    return labels;
}

} // namespace

// The chat view's menu, drop overlay, record overlay and voice bubble as a
// person meets them in the demo lounge.
class TestChatActionsView : public QObject
{
    Q_OBJECT

private slots:
    void menuDropAndVoice_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void menuDropAndVoice()
    {
        QFETCH(bool, dark);
        // Declared before the harness and the window, so it is destroyed after them and the
        // session they use outlives them.
        ChatActionsFixture chat;
        const auto recorder = FakeVoiceRecorder::install();
        AppState::setInstance(chat.session);
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        const QString suffix = dark ? u"_dark"_s : u"_light"_s;

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        // The window is built from source text with the lounge's id spliced in. ChatView takes its
        // session from AppState, which is why the instance is set first. The URL only gives the
        // source a base for relative names and error messages.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 760; height: 720; visible: true\n"
                          "  color: ZuvoTheme.surface\n"
                          "  ChatView { anchors.fill: parent; session: AppState; channelId: \""
                              + chat.lounge.toUtf8()
                              + "\" }\n"
                                "  SnackBarHost { anchors.fill: parent } }",
                          QUrl(u"qrc:/test/ChatActionsWindow.qml"_s));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *state = window->findChild<ChatViewState *>(u"chatViewState"_s);
        QTRY_VERIFY(!state->loading());

        // The voice message of the demo lounge shows its length from its name.
        QTRY_VERIFY(!findVisibleItems(window->contentItem(), u"voiceTime"_s).isEmpty());
        // Nothing has been played yet, so the position before the slash is 0:00.
        QCOMPARE(findVisibleItems(window->contentItem(), u"voiceTime"_s)
                     .constFirst()
                     ->property("text")
                     .toString(),
                 u"0:00 / 0:03"_s);
        savePng(window.get(), u"voice_bubble"_s + suffix);

        // A right click on the picture message opens its menu there.
        const QString pictures = state->timeline()->messages().at(1).id();
        // The timeline holds the newest message first, so index 1 is the second newest. Comparing
        // the text proves that this is the picture message before its id is used below.
        QCOMPARE(state->timeline()->messages().at(1).content(), u"周末拍的两张"_s);
        QObject *menuRoot = findItem(window.get(), u"messageActions"_s);
        QVERIFY(menuRoot);
        // Opens the menu through its own method, at a point in screen coordinates: the window's
        // position plus 420 across and 160 down.
        QMetaObject::invokeMethod(menuRoot, "openFor", Q_ARG(QVariant, pictures),
                                  Q_ARG(QVariant, QPointF(window->x() + 420, window->y() + 160)));
        QTRY_COMPARE(menuLabels(window.get()),
                     (QStringList { u"回复"_s, u"置顶"_s, u"转发"_s, u"复制"_s, u"复制消息链接"_s,
                                    u"举报"_s, u"分享到其他应用"_s, u"保存全部图片"_s }));
        QCOMPARE(findItem(window.get(), u"contextMenuHeader"_s)->property("text").toString(),
                 u"周末拍的两张"_s);
        savePng(window.get(), u"message_menu"_s + suffix);

        // Pinning from the menu.
        QTest::qWait(250); // the menu has grown to its place
        // Rows count from 0 in the order of the labels above, so row 1 is 置顶 (pin) and row 2, used
        // further down, is 转发 (forward). On an empty list value(0) gives a null pointer, where
        // at(0) would assert.
        QVERIFY(clickItem(findVisibleItems(window->contentItem(), u"contextMenuRow1"_s).value(0)));
        QTRY_COMPARE(chat.server
                         .requestsTo("POST",
                                     u"/api/channels/"_s + chat.lounge + u"/messages/"_s + pictures
                                         + u"/pin"_s)
                         .size(),
                     1);

        // Forwarding through the picker.
        QMetaObject::invokeMethod(menuRoot, "openFor", Q_ARG(QVariant, pictures),
                                  Q_ARG(QVariant, QPointF(window->x() + 420, window->y() + 160)));
        QTRY_VERIFY(!menuLabels(window.get()).isEmpty());
        QTest::qWait(250);
        QVERIFY(clickItem(findVisibleItems(window->contentItem(), u"contextMenuRow2"_s).value(0)));
        // Waits until the item exists, because the next line calls a method on it.
        QTRY_VERIFY(findItem(window.get(), u"forwardTarget_"_s + chat.feedback));
        QTRY_VERIFY(findItem(window.get(), u"forwardTarget_"_s + chat.feedback)->isVisible());
        // The channel the message comes from is not offered as a target.
        QVERIFY(!findItem(window.get(), u"forwardTarget_"_s + chat.lounge));
        savePng(window.get(), u"forward_picker"_s + suffix);
        QTest::qWait(300);
        QVERIFY(clickItem(findItem(window.get(), u"forwardTarget_"_s + chat.feedback)));
        QTRY_COMPARE(
            chat.server.requestsTo("POST", u"/api/channels/"_s + chat.feedback + u"/messages"_s)
                .size(),
            1);

        // Ctrl+V in the field pastes through the view: text at the caret.
        QQuickItem *field = findItem(window.get(), u"composerField"_s);
        field->forceActiveFocus();
        QGuiApplication::clipboard()->setText(u"贴上"_s);
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(field->property("text").toString(), u"贴上"_s);
        // The composer's state has to follow the text the field shows.
        QCOMPARE(state->composer()->input(), u"贴上"_s);
        state->composer()->cancelCompose();

        // Files dragged over the view.
        state->attachments()->setDragOver(true);
        // The overlay follows the dragOver flag, so the test sets the flag instead of staging a
        // real drag.
        QTRY_VERIFY(findItem(window.get(), u"dropOverlay"_s)->isVisible());
        savePng(window.get(), u"drop_overlay"_s + suffix);
        state->attachments()->setDragOver(false);

        // Recording: the record button stands in for send.
        QQuickItem *record = findItem(window.get(), u"recordButton"_s);
        QVERIFY(record && record->isVisible());
        QVERIFY(!findItem(window.get(), u"sendButton"_s)->isVisible());
        QVERIFY(clickItem(record));
        QTRY_VERIFY(state->voice()->recording());
        QTRY_VERIFY(findItem(window.get(), u"voiceRecordOverlay"_s)->isVisible());
        savePng(window.get(), u"record_overlay"_s + suffix);
        state->voice()->discard();

        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The session belongs to the fixture, which goes at the end of this function, so the
        // global pointer to it is cleared here. The factory is global too and is reset along with
        // it.
        AppState::setInstance(nullptr);
        VoiceRecorder::setFactory(nullptr);
    }
};

QTEST_MAIN(TestChatActionsView)
#include "tst_chat_actions_view.moc"
