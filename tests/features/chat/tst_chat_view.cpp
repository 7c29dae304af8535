#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"
#include "features/chat/chat_view_state.h"
#include "features/chat/pending_attachments_model.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "standin_demo_world.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

// The demo account's lounge in a chat view of its own window, light theme.
struct LoungeWindow
{
    // Members are destroyed in reverse order, so the window goes before the engine in the harness,
    // and both go before the session state they use.
    DemoSession demoSession;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    // Belongs to the window's object tree. It is null until open() has found it and dangles once
    // the window is reset.
    ChatViewState *state = nullptr;
    // Filled in whenever open() returns false, for the caller to pass to QVERIFY2.
    QString error;

    // The instance has to be in place before open() creates the QML, because "session: AppState"
    // is bound at that moment.
    LoungeWindow()
    {
        AppState::setInstance(&demoSession.state());
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);
    }
    // The window goes first, while the AppState its bindings refer to is still installed. The
    // instance is cleared next, since demoSession is a member and takes the state with it after
    // this body.
    ~LoungeWindow()
    {
        window.reset();
        AppState::setInstance(nullptr);
    }

    // Shown, with the lounge's history read.
    bool open()
    {
        // QVERIFY returns without a value and so cannot be used in a bool function. Failures are
        // put in error instead, and the first one ends the set-up.
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 720; height: 640; visible: true\n"
                          "  ChatView { anchors.fill: parent; session: AppState; channelId: \""
                              + demoSession.channelNamed("闲聊").toUtf8() + "\" } }",
                          QUrl(u"qrc:/test/LoungeWindow.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            error = component.errorString();
            return false;
        }
        if (!QTest::qWaitForWindowExposed(window.get())) {
            error = u"the window was not shown"_s;
            return false;
        }
        state = window->findChild<ChatViewState *>(u"chatViewState"_s);
        // qWaitFor keeps the event loop running, which the replies need in order to arrive, and
        // gives up after its default of five seconds.
        if (!state || !QTest::qWaitFor([this] { return !state->loading(); })) {
            error = u"the lounge's history did not load"_s;
            return false;
        }
        return true;
    }
};

// The chat view as a person meets it: the demo account opens the lounge of
// the demo space, reads its history and sends a message with Enter.
class TestChatView : public QObject
{
    Q_OBJECT

private slots:
    void readsAndSends_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void readsAndSends()
    {
        QFETCH(bool, dark);
        DemoSession demoSession;
        StandinServer &server = demoSession.server();
        AppState::setInstance(&demoSession.state());
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        const QString lounge = demoSession.channelNamed("闲聊");

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
            "ApplicationWindow { width: 720; height: 640; visible: true\n"
            "  color: ZuvoTheme.surface\n"
            "  property alias chat: chatView\n"
            "  ChatView { id: chatView; anchors.fill: parent; session: AppState; channelId: \""
                + lounge.toUtf8()
                + "\" }\n"
                  "  SnackBarHost { anchors.fill: parent } }",
            QUrl(u"qrc:/test/ChatWindow.qml"_s));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        auto *state = window->findChild<ChatViewState *>(u"chatViewState"_s);
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        // Shows that history was really read: a finished load with an empty list would get past
        // the wait above.
        QVERIFY(state->timeline()->rowCount() > 5);

        QQuickItem *field = findItem(window.get(), u"composerField"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        field->setProperty("text", u"大家好"_s); // as typed: the field reports each edit
        QTest::keyClick(window.get(), Qt::Key_Return);
        const QString sendPath = u"/api/channels/"_s + lounge + u"/messages"_s;
        // The request leaves asynchronously, so it is waited for. The field is compared without a
        // wait, as it has to be empty by the time the request is out.
        QTRY_COMPARE(server.requestsTo("POST", sendPath).size(), 1);
        QCOMPARE(field->property("text").toString(), QString());
        // Row 0 is the newest message. The local copy and the server's echo both satisfy this
        // check.
        QTRY_COMPARE(state->timeline()->messages().constFirst().content(), u"大家好"_s);

        // Looked at by hand: ZUVO_PNG_DIR=/some/folder saves the window.
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            // Gives the window time to paint before it is grabbed. The theme is part of the file
            // name, so the two data rows do not overwrite each other's picture.
            QTest::qWait(100);
            window->grabWindow().save(folder + u"/chat_view_"_s + (dark ? u"dark"_s : u"light"_s)
                                      + u".png"_s);
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        AppState::setInstance(nullptr);
    }

    // The button at the start of the input opens the emoji picker; the
    // chosen emoji goes in at the caret, replacing nothing.
    void emojiGoesInAtTheCaret()
    {
        LoungeWindow lounge;
        QVERIFY2(lounge.open(), qPrintable(lounge.error));
        QQuickWindow *window = lounge.window.get();
        ChatViewState *state = lounge.state;

        QQuickItem *field = findItem(window, u"composerField"_s);
        field->forceActiveFocus();
        field->setProperty("text", u"你好世界"_s);
        // Puts the caret in the middle, between 你好 and 世界, so an emoji appended at the end would
        // be noticed.
        field->setProperty("cursorPosition", 2);
        QVERIFY(clickItem(findItem(window, u"emojiButton"_s)));
        QList<QQuickItem *> cells;
        // The assignment inside the condition looks the cells up afresh at each poll, so the list
        // used below is the one that passed.
        QTRY_VERIFY(!(cells = findVisibleItems(window->contentItem(), u"emojiCell"_s)).isEmpty());
        QCOMPARE(cells.constFirst()->property("emoji").toString(), u"👍"_s);
        QVERIFY(clickItem(cells.constFirst()));
        QTRY_COMPARE(field->property("text").toString(), u"你好👍世界"_s);
        // 👍 takes two UTF-16 units, and Qt counts the caret in those: 2 before the insertion plus
        // 2 gives 4.
        QCOMPARE(field->property("cursorPosition").toInt(), 4);
        QCOMPARE(state->composer()->input(), u"你好👍世界"_s);
        QTRY_VERIFY(findVisibleItems(window->contentItem(), u"emojiCell"_s).isEmpty());
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // A name picked in the mention popup goes in for the "@" being typed; a
    // file waiting to be sent leaves with a tap on its tile's cross.
    void mentionAndPendingFile()
    {
        LoungeWindow lounge;
        QVERIFY2(lounge.open(), qPrintable(lounge.error));
        QQuickWindow *window = lounge.window.get();
        ChatViewState *state = lounge.state;

        // An exposed window need not be active yet, and the key press below depends on keyboard
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QQuickItem *field = findItem(window, u"composerField"_s);
        field->forceActiveFocus();
        // A key press also moves the caret past the character, which matters because the mention
        // query is worked out from the caret as well as the text.
        QTest::keyClick(window, '@');
        QList<QQuickItem *> options;
        QTRY_VERIFY(
            !(options = findVisibleItems(window->contentItem(), u"mentionOption"_s)).isEmpty());
        const QString name = options.constFirst()->property("name").toString();
        QVERIFY(!name.isEmpty());
        QVERIFY(clickItem(options.constFirst()));
        QTRY_COMPARE(field->property("text").toString(), u"@"_s + name + u" "_s);

        // Has to live until the end of the test: the folder and the picture in it are deleted with
        // this object, while the tile reads the file.
        QTemporaryDir folder;
        const QString path = folder.filePath(u"a.png"_s);
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        QCoro::waitFor(state->attachments()->dropFilesNow({ QUrl::fromLocalFile(path) }));
        QTRY_COMPARE(state->attachments()->pending()->rowCount(), 1);
        // The tile's picture reads the file through a URL Qt made, which on
        // Windows carries the drive letter as a path, not as a host.
        PendingAttachmentsModel *pending = state->attachments()->pending();
        QCOMPARE(pending->data(pending->index(0), PendingAttachmentsModel::LocalUrlRole).toUrl(),
                 QUrl::fromLocalFile(path));
        QQuickItem *remove = nullptr;
        QTRY_VERIFY((remove = findItem(window, u"removeAttachment"_s)) && remove->isVisible());
        QTest::qWait(100); // the strip lays its tile out
        QVERIFY(clickItem(remove));
        QTRY_COMPARE(state->attachments()->pending()->rowCount(), 0);
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }
};

QTEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
