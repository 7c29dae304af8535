/*
 * Drives the share flow as a user would, from the sheet through its dialogs to the clipboard, the
 * save dialog, the system share or an app bridge. ShareView opens a window, installs fakes for the
 * platform parts and starts the flow; a test then taps items by object name and waits for the
 * ended flag. After that it reads what the fakes recorded and which notice the snack bar shows.
 * The fakes and the share service are installed globally, so a ShareView has to be gone before the
 * next one is made.
 */
#include "config/instance_config.h"
#include "core/models/stoat_message.h"
#include "core/platform/file_dialogs.h"
#include "core/theme/zuvo_theme.h"
#include "core/widgets/snack_bar.h"
#include "features/share/douyin_share_adapter.h"
#include "features/share/social_share_service.h"
#include "features/share/system_share.h"
#include "features/share/wechat_share_adapter.h"
#include "features/share/zuvo_share.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "recording_channel_host.h"
#include "started_task.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using zuvo::SnackBar;
using zuvo::ZuvoShare;
using zuvo::ZuvoShareData;
using zuvo::testing::clickItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::RecordingChannelHost;
using zuvo::testing::startTask;

namespace {

// The default payload of ShareView::share and the source of the expected clipboard and system
// share texts.
const ZuvoShareData invitation = ZuvoShareData::invitation(
    QStringLiteral("周末读书会"), QStringLiteral("https://chat.example.cn/invite/8kQ2xZ"));

// The system share as the flow uses it: records what it was handed.
class FakeSystemShare : public zuvo::SystemShare
{
public:
    // Texts and subjects grow together, one entry per successful shareText, so equal indexes
    // belong to the same call.
    QStringList texts;
    QStringList subjects;
    // Grows over the whole life of the view; tests that share several times compare the running
    // total.
    QList<zuvo::SharedFile> files;
    // Affects shareText only; shareFiles succeeds regardless.
    bool fail = false;

    // This is a coroutine, so the exception is kept in the task and reaches whoever awaits it, not
    // the plain caller. A failed call records nothing.
    QCoro::Task<void> shareText(QString text, QString subject, QRect) override
    {
        if (fail)
            throw std::runtime_error("no share target");
        texts.append(text);
        subjects.append(subject);
        co_return;
    }
    // Takes the whole list at once, so files counts pictures and not calls.
    QCoro::Task<void> shareFiles(QList<zuvo::SharedFile> handed, QRect) override
    {
        files.append(handed);
        co_return;
    }
};

// A save dialog that answers with a path in a folder of the test, or
// nothing when cancelled.
class FakeFileDialogs : public zuvo::FileDialogs
{
public:
    // An empty optional plays the user cancelling the dialog.
    std::optional<QString> answer;
    QStringList suggestedNames;
    QString groupFilter;

    // Opening files has no part in these tests; an empty list is the plainest answer.
    QCoro::Task<QStringList> open(zuvo::FileTypeGroup, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> save(zuvo::FileTypeGroup group,
                                             QString suggestedName) override
    {
        // Only the last filter is kept, while the suggested names add up over the calls.
        groupFilter = group.nameFilter();
        suggestedNames.append(suggestedName);
        // A copy: GCC 12 would move from the member.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

bool hasCode(const QByteArray &png)
{
    // The top left finder pattern of the QR block is dark at its corner.
    const QImage card = QImage::fromData(png, "PNG");
    // Samples pixel (74, 1190), two pixels inside the corner at (72, 1188) so that a blurred edge
    // does not matter. A card without the block is light there.
    return qGray(card.pixel(24 * 3 + 2, 396 * 3 + 2)) < 128;
}

// A window of its own engine with the caller's item, fakes for the system
// share and the save dialog, and the built-in share service.
struct ShareView
{
    // Members are destroyed in reverse order, so the engine declared here outlives the window
    // created from it.
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    // Owned by the window's item tree, not by this struct. It dangles once callerGone has deleted
    // it.
    QQuickItem *caller = nullptr;
    // Shared with the platform hook, so a test can set and read the fake while the flow uses it.
    std::shared_ptr<FakeSystemShare> systemShare = std::make_shared<FakeSystemShare>();
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    // Removes itself with the saved pictures when the view goes.
    QTemporaryDir folder;
    // True while no flow has been started; share() swaps in the flag of the new flow, which turns
    // true when that flow ends.
    std::shared_ptr<bool> ended = std::make_shared<bool>(true);

    // The fakes must be in place before the first share() call. Setup errors end the whole test
    // program through qFatal, because a failed QVERIFY would only return from the constructor and
    // leave a half-built view.
    ShareView()
    {
        zuvo::SystemShare::setPlatform(systemShare);
        zuvo::FileDialogs::setPlatform(dialogs);
        ZuvoShare::setService(zuvo::SocialShareService::builtIn());
        QQmlComponent component(&harness.engine());
        // The caller fills the right part of the window, from x 500 to 900, so that a sheet
        // centred on the caller would differ from one centred in the window.
        component.setData("import QtQuick\nWindow { width: 900; height: 760; visible: true\n"
                          "Item { objectName: \"caller\"; x: 500; width: 400; height: 760 } }",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        // If the QML does not load, create() returns null, the cast passes that on and the check
        // below stops the run.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            qFatal("no window");
        caller = zuvo::testing::findItem(window.get(), QStringLiteral("caller"));
        if (!caller)
            qFatal("no caller");
        // By default saving succeeds; tests replace or reset this path for the other outcomes.
        dialogs->answer = folder.filePath(QStringLiteral("saved.png"));
    }
    // Takes the fakes and the service out of the global hooks, so the next test does not meet
    // objects of this one.
    ~ShareView()
    {
        zuvo::SystemShare::setPlatform(nullptr);
        zuvo::FileDialogs::setPlatform(nullptr);
        ZuvoShare::setService(nullptr);
    }

    // Starts the flow and returns while the sheet is still open; the test's taps then drive it on.
    // A second call replaces ended, so wait for the first flow before sharing again.
    void share(ZuvoShareData payload = invitation)
    {
        ended = startTask(ZuvoShare::show(caller, std::move(payload)));
    }
    // The named item once it is visible and has slid in.
    QQuickItem *shown(const QString &name)
    {
        // Polls for up to three seconds. The assignment inside the condition is intended: value(0)
        // is null while the list is empty, so the wait ends with the item found.
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor(
            [&] { return (item = findVisibleItems(window->contentItem(), name).value(0)); }, 3000);
        // Lets the slide-in finish; a click aimed at a moving item could land beside it.
        QTest::qWait(300);
        return found ? item : nullptr;
    }
    // Waits through shown(), so taps can follow one another without explicit waits between a sheet
    // and its dialog.
    bool tap(const QString &name) { return clickItem(shown(name)); }
    QString text(const QString &name)
    {
        // An item that does not appear gives an empty text, which fails the caller's comparison
        // instead of crashing.
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // What the window shows, for a person to look at.
    void keep(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZUVO_RENDER_DIR");
        if (dir.isEmpty())
            return;
        // The theme is shared by the whole process, so its mode is remembered here and put back
        // after both pictures are taken.
        const zuvo::ZuvoTheme::Mode was = zuvo::ZuvoTheme::instance()->mode();
        for (const bool dark : { false, true }) {
            zuvo::ZuvoTheme::instance()->setMode(dark ? zuvo::ZuvoTheme::Mode::Dark
                                                      : zuvo::ZuvoTheme::Mode::Light);
            // Gives the window time to repaint in the new mode before it is grabbed.
            QTest::qWait(300);
            window->grabWindow().save(
                dir + u'/' + name
                + (dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png")));
        }
        zuvo::ZuvoTheme::instance()->setMode(was);
    }
    // Asks the view's own engine for the singleton, so the tests read the object its QML uses.
    SnackBar *snackBar()
    {
        return harness.engine().singletonInstance<SnackBar *>(
            qmlTypeId("Zuvo.Base", 1, 0, "SnackBar"));
    }
};

} // namespace

class TestShareFlow : public QObject
{
    Q_OBJECT

private slots:
    // One flow at a time: a second call returns at once and opens nothing;
    // dismissing the sheet ends the flow without a notice.
    void oneFlowAtATime()
    {
        ShareView view;
        view.share();
        // Waiting for the sheet first makes sure that the flow is open when the second call
        // arrives.
        QVERIFY(view.shown(QStringLiteral("share-wechat")));
        QVERIFY(ZuvoShare::isRunning());
        const std::shared_ptr<bool> secondEnded
            = startTask(ZuvoShare::show(view.caller, invitation));
        // Checked without waiting: the refused call must have ended by the time startTask returns.
        QVERIFY(*secondEnded);
        QCOMPARE(
            findVisibleItems(view.window->contentItem(), QStringLiteral("share-wechat")).size(), 1);
        // The sheet is narrowed and centred in the window, wherever the
        // caller stands.
        QQuickItem *panel = view.shown(QStringLiteral("sheetPanel"));
        // A panel 560 wide in a window 900 wide leaves 340, so its left edge belongs at 170.
        // Centring on the caller would put it at 420.
        QCOMPARE(panel->width(), 560.0);
        QCOMPARE(panel->mapToScene(QPointF(0, 0)).x(), (900.0 - 560.0) / 2);

        QVERIFY(view.tap(QStringLiteral("share-close")));
        // Closing is finished by the event loop, so the flag has to be awaited.
        QTRY_VERIFY(*view.ended);
        QVERIFY(!ZuvoShare::isRunning());
        QVERIFY(!view.snackBar()->isShowing());
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // On this desktop no bridge is connected: 微信 leads to the fallback,
    // whose "保存图片" saves a card with its QR block.
    void desktopFallbackSaves()
    {
        ShareView view;
        view.share();
        QQuickItem *wechat = view.shown(QStringLiteral("share-wechat"));
        // The status may be filled in after the sheet is already visible, hence the retrying
        // comparison.
        QTRY_COMPARE(findVisibleItems(wechat, QStringLiteral("shareStatus"))
                         .value(0)
                         ->property("text")
                         .toString(),
                     QStringLiteral("待接入"));
        QCOMPARE(findVisibleItems(view.shown(QStringLiteral("share-bilibili")),
                                  QStringLiteral("shareStatus"))
                     .value(0)
                     ->property("text"),
                 QVariant(QStringLiteral("图片分享")));
        view.keep(QStringLiteral("sheet"));
        QVERIFY(clickItem(wechat));
        QCOMPARE(view.text(QStringLiteral("dialogTitle")), QStringLiteral("微信暂不可用"));
        view.keep(QStringLiteral("fallback_dialog"));
        QCOMPARE(view.text(QStringLiteral("shareFallbackText")),
                 QStringLiteral("该渠道暂时无法直接分享，可以先保存图片或使用系统分享。"));
        QVERIFY(view.tap(QStringLiteral("shareFallbackSave")));
        QTRY_VERIFY(*view.ended);
        // The suggested name is only a proposal; the picture is read below from the path the
        // dialog answered.
        QCOMPARE(view.dialogs->suggestedNames, QStringList { QStringLiteral("zuvo-share.png") });
        QCOMPARE(view.dialogs->groupFilter, QStringLiteral("PNG (*.png)"));
        QFile saved(*view.dialogs->answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Reads the file back from disk, so the write itself is tested and not just the rendered
        // bytes.
        const QByteArray png = saved.readAll();
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(1080, 1560));
        QVERIFY(hasCode(png));
        QCOMPARE(view.snackBar()->text(), QStringLiteral("分享图已保存"));
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // Taps are object names pressed in order. The first row copies straight from the sheet; the
    // others pass through the choices of an app.
    void copies_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("notice");
        QTest::newRow("copy link") << QStringList { QStringLiteral("share-copyLink") }
                                   << invitation.link() << QStringLiteral("链接已复制");
        // The whole text is copied here: title, summary and link, not the link alone.
        QTest::newRow("bilibili, copy text")
            << QStringList { QStringLiteral("share-bilibili"),
                             QStringLiteral("shareChoice-copyText") }
            << invitation.text() << QStringLiteral("文案已复制");
        QTest::newRow("workbuddy, copy link")
            << QStringList { QStringLiteral("share-workbuddy"),
                             QStringLiteral("shareChoice-copyLink") }
            << invitation.link() << QStringLiteral("链接已复制");
    }

    void copies()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, clipboard);
        QFETCH(QString, notice);
        ShareView view;
        // Emptied first, because an earlier row may have left the same link behind and would make
        // this one pass.
        QGuiApplication::clipboard()->clear();
        view.share();
        // The item's name goes into the failure message, since the line alone would not tell which
        // tap failed.
        for (const QString &name : taps)
            QVERIFY2(view.tap(name), qPrintable(name));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(view.snackBar()->text(), notice);
        QCOMPARE(view.snackBar()->currentDurationMs(), 4000);
    }

    // "更多分享" hands the text with the title as subject; the preview's
    // "分享图片" hands one PNG named zuvo-share.png; "关闭" ends quietly.
    void systemShare()
    {
        ShareView view;
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-system")));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(view.systemShare->texts, QStringList { invitation.text() });
        QCOMPARE(view.systemShare->subjects, QStringList { invitation.title() });
        // Sharing as text must not hand over a picture as well.
        QVERIFY(view.systemShare->files.isEmpty());

        // The same view goes on, so the lists of the fake keep their entries from the first round.
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-workbuddy")));
        QVERIFY(view.tap(QStringLiteral("shareChoice-image")));
        QVERIFY(view.shown(QStringLiteral("sharePreviewImage")));
        QTest::qWait(200);
        view.keep(QStringLiteral("preview_dialog"));
        QVERIFY(view.tap(QStringLiteral("sharePreviewShare")));
        QTRY_VERIFY(*view.ended);
        // The count is checked before first(), which needs a list that is not empty.
        QCOMPARE(view.systemShare->files.size(), 1);
        const zuvo::SharedFile &file = view.systemShare->files.first();
        QCOMPARE(file.name, QStringLiteral("zuvo-share.png"));
        QCOMPARE(file.mimeType, QStringLiteral("image/png"));
        QVERIFY(hasCode(file.bytes));

        // The third round opens the preview directly from the sheet and closes it; the total below
        // stays at the one file of the second round.
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-image")));
        QVERIFY(view.tap(QStringLiteral("sharePreviewClose")));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(view.systemShare->files.size(), 1);
        QVERIFY(!view.snackBar()->isShowing());
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // A failure is logged and told; a cancelled save dialog is not.
    void failuresAreReported()
    {
        ShareView view;
        view.systemShare->fail = true;
        view.share();
        // Must be announced before the tap that causes it. The test also fails if the message does
        // not come, so this checks the logging too.
        QTest::ignoreMessage(QtDebugMsg, "[ZuvoShare] no share target");
        QVERIFY(view.tap(QStringLiteral("share-system")));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(view.snackBar()->text(), QStringLiteral("分享未完成，请稍后重试"));
        QVERIFY(!ZuvoShare::isRunning());
        // The next failure shows the same words, so a notice left standing would satisfy its
        // comparison.
        view.snackBar()->clear();

        // The folder "missing" does not exist, so the file cannot be opened for writing.
        view.dialogs->answer = view.folder.filePath(QStringLiteral("missing/saved.png"));
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-bilibili")));
        // A pattern, because the rest of the message is not the same from run to run: the
        // temporary folder gets a new name each time.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^\\[ZuvoShare\\] cannot write ")));
        QVERIFY(view.tap(QStringLiteral("shareChoice-saveImage")));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(view.snackBar()->text(), QStringLiteral("分享未完成，请稍后重试"));
        view.snackBar()->clear();

        // From here on the dialog counts as cancelled, and the flow must end without a notice.
        view.dialogs->answer.reset();
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-bilibili")));
        QVERIFY(view.tap(QStringLiteral("shareChoice-saveImage")));
        QTRY_VERIFY(*view.ended);
        QVERIFY(!view.snackBar()->isShowing());
    }

    // The caller going away while the sheet is open ends the flow silently.
    void callerGone()
    {
        ShareView view;
        view.share();
        QVERIFY(view.shown(QStringLiteral("share-wechat")));
        // Deletes the item under the running flow. view.caller dangles afterwards, so it must not
        // be used again in this test.
        delete view.caller;
        QTRY_VERIFY(*view.ended);
        QVERIFY(!ZuvoShare::isRunning());
        QVERIFY(!view.snackBar()->isShowing());
    }

    // Where a bridge is ready: consent with a scene, the card handed over,
    // the outcome told. Douyin takes the card without its QR block.
    void handOverToReadyApp()
    {
        ShareView view;
        // Both adapters share this host, so the calls of the two apps end up in one list in the
        // order they were made.
        auto host = std::make_shared<RecordingChannelHost>();
        const QString wechat = QStringLiteral("tindrel/wechat_share");
        const QString douyin = QStringLiteral("tindrel/douyin_share");
        host->answer(wechat, QStringLiteral("availability"), QStringLiteral("ready"));
        // The answers of the two shareImage calls differ on purpose: "handedOff" leads to the
        // notice about confirming in the app, "failed" to the one asking to try again.
        host->answer(wechat, QStringLiteral("shareImage"), QStringLiteral("handedOff"));
        host->answer(douyin, QStringLiteral("availability"), QStringLiteral("ready"));
        host->answer(douyin, QStringLiteral("shareImage"), QStringLiteral("failed"));
        const zuvo::SocialShareConfig config = zuvo::SocialShareConfig::builtIn();
        // Replaces the built-in service the view installed, so it has to happen before share().
        // The view's destructor clears this one as well.
        ZuvoShare::setService(std::make_shared<zuvo::SocialShareService>(
            config,
            zuvo::SocialShareService::Adapters {
                { zuvo::SocialChannel::wechat,
                  std::make_shared<zuvo::WechatShareAdapter>(
                      config.wechatAppId, QStringLiteral("https://h/app/"), host) },
                { zuvo::SocialChannel::douyin,
                  std::make_shared<zuvo::DouyinShareAdapter>(config.douyinClientKey, host) } }));

        view.share();
        QQuickItem *item = view.shown(QStringLiteral("share-wechat"));
        QTRY_COMPARE(
            findVisibleItems(item, QStringLiteral("shareStatus")).value(0)->property("text"),
            QVariant(QStringLiteral("官方分享")));
        QVERIFY(clickItem(item));
        // The session scene is preselected, so tapping the timeline is a real change, and the
        // scene checked below must come from that tap.
        QVERIFY(view.shown(QStringLiteral("shareScene-session"))->property("checked").toBool());
        QVERIFY(view.tap(QStringLiteral("shareScene-timeline")));
        view.keep(QStringLiteral("wechat_consent_dialog"));
        QVERIFY(view.tap(QStringLiteral("shareConsentConfirm")));
        QTRY_VERIFY(*view.ended);
        // A reference into the host's list; it is read to the end before the next share adds
        // calls.
        const RecordingChannelHost::Call &call = host->calls.last();
        QCOMPARE(call.method, QStringLiteral("shareImage"));
        QCOMPARE(call.argument(QStringLiteral("scene")), QVariant(QStringLiteral("timeline")));
        QVERIFY(hasCode(call.argument(QStringLiteral("png")).toByteArray()));
        QCOMPARE(view.snackBar()->text(), QStringLiteral("已交给微信，请在该应用内确认发送或发布"));
        view.snackBar()->clear();

        // The second flow confirms without touching a scene, so the "contacts" checked below is
        // the preset one.
        view.share();
        QVERIFY(view.tap(QStringLiteral("share-douyin")));
        QVERIFY(view.tap(QStringLiteral("shareConsentConfirm")));
        QTRY_VERIFY(*view.ended);
        QCOMPARE(host->calls.last().argument(QStringLiteral("scene")),
                 QVariant(QStringLiteral("contacts")));
        QVERIFY(!hasCode(host->calls.last().argument(QStringLiteral("png")).toByteArray()));
        QCOMPARE(view.snackBar()->text(), QStringLiteral("抖音分享未完成，请重试"));
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // Views reach the flow through the ZuvoShare singleton.
    void startedFromQml()
    {
        // Flows started from QML do not go through ShareView::share, so view.ended is true from
        // the start and says nothing here.
        ShareView view;
        QQmlComponent component(&view.harness.engine());
        component.setData("import QtQuick\nimport Zuvo\nItem {\n"
                          "function share(item) { ZuvoShare.show(item, ZuvoShare.invitation("
                          "\"周末读书会\", \"https://chat.example.cn/invite/8kQ2xZ\")) } }",
                          QUrl(QStringLiteral("qrc:/test/Caller.qml")));
        std::unique_ptr<QObject> caller(component.create());
        QVERIFY2(caller, qPrintable(component.errorString()));
        // Functions declared in QML take and return QVariant, so the item is wrapped as a QObject
        // pointer inside one.
        QMetaObject::invokeMethod(caller.get(), "share",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(view.caller)));
        QVERIFY(view.tap(QStringLiteral("share-copyLink")));
        // With no flag to watch, the end of the flow is read from isRunning().
        QTRY_VERIFY(!ZuvoShare::isRunning());
        QCOMPARE(QGuiApplication::clipboard()->text(), invitation.link());

        // A message and the instance reach the factories as the values views hold.
        QQmlComponent messages(&view.harness.engine());
        // Bindings call the factories as soon as the object exists, and their results are read
        // back as plain strings.
        messages.setData(
            "import QtQuick\nimport Zuvo\nQtObject {\n"
            "required property var config; required property var message\n"
            "readonly property var data: ZuvoShare.message(\"小明\", config, message)\n"
            "readonly property string text: data.text\n"
            "readonly property string app: ZuvoShare.application(config).link }",
            QUrl(QStringLiteral("qrc:/test/Message.qml")));
        zuvo::StoatMessage::Fields fields;
        fields.id = QStringLiteral("m1");
        fields.channelId = QStringLiteral("c1");
        // The blanks around the text show that trimming also applies on this way in.
        fields.content = QStringLiteral(" 你好 ");
        QVariantMap properties;
        properties.insert(QStringLiteral("config"),
                          QVariant::fromValue(zuvo::InstanceConfig(QStringLiteral("h.example"))));
        properties.insert(QStringLiteral("message"),
                          QVariant::fromValue(zuvo::StoatMessage(std::move(fields))));
        // Required properties must be set during creation; without them the object would not be
        // created and values would be null.
        std::unique_ptr<QObject> values(messages.createWithInitialProperties(properties));
        QVERIFY2(values, qPrintable(messages.errorString()));
        QCOMPARE(values->property("text").toString(),
                 QStringLiteral("小明 的消息\n你好\nhttps://h.example/app/channel/c1/m1"));
        QCOMPARE(values->property("app").toString(), QStringLiteral("https://h.example/"));
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }
};

// The clipboard and the windows need a QGuiApplication, which this macro creates.
QTEST_MAIN(TestShareFlow)
#include "tst_share_flow.moc"
