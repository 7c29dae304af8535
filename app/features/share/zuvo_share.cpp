/*
 * Runs one share from the channel sheet to the final notice as a chain of coroutines. show admits
 * a single flow at a time and catches its failures; run asks for an action, settles availability
 * and consent, renders the card and then saves it or hands it on. After a wait the flow checks
 * that the caller is still on screen before it opens more dialogs or shows a notice. A token marks
 * the running flow and is given back early, before a hand-over that leaves the application.
 */
#include "features/share/zuvo_share.h"

#include "core/platform/file_dialogs.h"
#include "core/platform/platform_utils.h"
#include "core/storage/file_saver.h"
#include "core/widgets/dialog_runner.h"
#include "core/widgets/ios_sheet.h"
#include "core/widgets/snack_bar.h"
#include "features/share/share_action.h"
#include "features/share/share_card.h"
#include "features/share/share_channel_model.h"
#include "features/share/social_share_service.h"
#include "features/share/system_share.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The running flow's token; 0 while none runs.
quint64 runningToken = 0;
// Only grows, so each flow has a number of its own and a late release cannot be mistaken for a
// newer flow's.
quint64 lastToken = 0;

const QString cardFileName = QStringLiteral("zuvo-share.png");

// Stays empty until service() first needs it, which leaves room for setService to put in another
// one beforehand.
std::shared_ptr<SocialShareService> &currentService()
{
    static std::shared_ptr<SocialShareService> service;
    return service;
}

QUrl viewUrl(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/share/") + file);
}

// The caller is still shown while its item is alive and in a window.
bool stillShown(const QPointer<QObject> &context)
{
    if (!context)
        return false;
    // A context that is not a QQuickItem has no window to test and counts as shown for as long as
    // it lives.
    const auto *item = qobject_cast<const QQuickItem *>(context.data());
    return !item || item->window();
}

// The caller's area on the screen once it has a size, else a 1 × 1 square
// at the screen's centre: where the system share points.
QRect anchorOf(const QObject *context)
{
    const auto *item = qobject_cast<const QQuickItem *>(context);
    if (item && item->window() && item->width() > 0 && item->height() > 0)
        return QRect(item->mapToGlobal(QPointF(0, 0)).toPoint(), item->size().toSize());
    // Without any screen the square sits at the origin, so the system share still gets a rectangle
    // that is not empty.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint centre = screen ? screen->geometry().center() : QPoint();
    return QRect(centre, QSize(1, 1));
}

// Stores the action by name, because the dialog answers with text that askAction turns back into a
// ShareAction.
QVariantMap row(const char *icon, const QString &text, ShareAction action)
{
    QVariantMap entry;
    entry.insert(QStringLiteral("icon"), QString::fromLatin1(icon));
    entry.insert(QStringLiteral("text"), text);
    entry.insert(QStringLiteral("action"), shareActionName(action));
    return entry;
}

// Takes file and properties by value: the choose functions return the task while it may still be
// waiting, and references to their locals would dangle.
QCoro::Task<std::optional<ShareAction>> askAction(QObject *context, QString file,
                                                  QVariantMap properties)
{
    const QVariant answer = co_await execDialog(context, viewUrl(file), std::move(properties));
    // A dismissed dialog has no action to name, so the callers treat an empty result as the end of
    // the flow.
    co_return shareActionFromName(answer.toString());
}

// Replaces the app with a local action on the picture or the text, so this choice does not need
// the service to be ready.
QCoro::Task<std::optional<ShareAction>> chooseBilibiliShare(QObject *context)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), QStringLiteral("哔哩哔哩图片分享"));
    properties.insert(
        QStringLiteral("rows"),
        QVariantList { row("share", QStringLiteral("系统分享图片"), ShareAction::systemImage),
                       row("download", QStringLiteral("保存图片"), ShareAction::saveImage),
                       row("content_copy", QStringLiteral("复制文案"), ShareAction::copyText) });
    return askAction(context, QStringLiteral("ShareChoiceDialog.qml"), std::move(properties));
}

// Offers the link and the card through local actions, as workbuddy has no adapter to receive them.
QCoro::Task<std::optional<ShareAction>> chooseWorkBuddyShare(QObject *context)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), QStringLiteral("WorkBuddy 链接与分享图"));
    properties.insert(
        QStringLiteral("rows"),
        QVariantList { row("link", QStringLiteral("复制链接"), ShareAction::copyLink),
                       row("image", QStringLiteral("分享图预览"), ShareAction::image),
                       row("download", QStringLiteral("保存图片"), ShareAction::saveImage),
                       row("share", QStringLiteral("系统分享"), ShareAction::system) });
    return askAction(context, QStringLiteral("ShareChoiceDialog.qml"), std::move(properties));
}

QString fallbackText(ShareAvailability availability)
{
    switch (availability) {
    case ShareAvailability::notInstalled:
        return QStringLiteral("未检测到支持分享的客户端，请先安装或更新。");
    case ShareAvailability::sdkMissing:
        return QStringLiteral("当前版本尚未包含该渠道的分享组件，可以先保存图片或使用系统分享。");
    case ShareAvailability::associationPending:
        return QStringLiteral("当前版本尚未完成 iOS 分享配置，可以先保存图片或使用系统分享。");
    // Covers notConfigured and integrationPending. The ready value does not get here, since run
    // asks for a fallback only when the target is not ready.
    default:
        return QStringLiteral("该渠道暂时无法直接分享，可以先保存图片或使用系统分享。");
    }
}

// The answer is a new action that takes the place of the unavailable app in run, or nothing when
// the user gives up.
QCoro::Task<std::optional<ShareAction>>
confirmShareFallback(QObject *context, SocialChannel channel, ShareAvailability availability)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), socialChannelLabel(channel) + u"暂不可用"_s);
    properties.insert(QStringLiteral("text"), fallbackText(availability));
    return askAction(context, QStringLiteral("ShareFallbackDialog.qml"), std::move(properties));
}

QVariantMap choice(const QString &label, const QString &value)
{
    QVariantMap entry;
    entry.insert(QStringLiteral("label"), label);
    entry.insert(QStringLiteral("value"), value);
    return entry;
}

// A consent dialog: the chosen value (the first of choices preselected),
// "true" when it offers no choice, empty when cancelled.
QCoro::Task<QString> askConsent(QObject *context, QString title, QString text, QVariantList choices,
                                QString confirmText)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("text"), text);
    properties.insert(QStringLiteral("choices"), choices);
    properties.insert(QStringLiteral("confirmText"), confirmText);
    // An invalid QVariant converts to an empty string, which the callers read as a refusal.
    const QVariant answer = co_await execDialog(
        context, viewUrl(QStringLiteral("ShareConsentDialog.qml")), std::move(properties));
    co_return answer.toString();
}

QCoro::Task<std::optional<WechatShareScene>> confirmWechatShare(QObject *context)
{
    // Named first: GCC 12 mishandles a braced initialiser in a coroutine.
    const QVariantList scenes {
        choice(QStringLiteral("微信好友"), sceneName(WechatShareScene::session)),
        choice(QStringLiteral("朋友圈"), sceneName(WechatShareScene::timeline))
    };
    const QString scene = co_await askConsent(
        context, QStringLiteral("分享至微信"),
        QStringLiteral("同意后会初始化微信 SDK，将当前 ZUVO 分享卡片及必要的应用信息交给微信。"
                       "请在微信内确认发送或发布；不会自动群发、绑定账号或读取通讯录。\n\n"
                       "本次直接分享图片，不申请相册权限，不代表已发送成功。"),
        scenes, QStringLiteral("同意并继续"));
    if (scene.isEmpty())
        co_return std::nullopt;
    // Any answer but the timeline name means a single chat, so an unexpected value does not lead
    // to a public post.
    co_return scene == sceneName(WechatShareScene::timeline) ? WechatShareScene::timeline
                                                             : WechatShareScene::session;
}

QCoro::Task<std::optional<DouyinShareScene>> confirmDouyinShare(QObject *context)
{
    const QVariantList scenes {
        choice(QStringLiteral("好友／群"), sceneName(DouyinShareScene::contacts)),
        choice(QStringLiteral("日常"), sceneName(DouyinShareScene::story))
    };
    const QString scene = co_await askConsent(
        context, QStringLiteral("分享到抖音"),
        QStringLiteral("同意后，抖音官方 SDK 会处理本次分享图片、应用信息及必要运行数据，"
                       "并由你在抖音内确认发送。不读取联系人，不代替你自动发布。"),
        scenes, QStringLiteral("同意并继续"));
    if (scene.isEmpty())
        co_return std::nullopt;
    // Falls back to contacts in the same way, the narrower of the two audiences.
    co_return scene == sceneName(DouyinShareScene::story) ? DouyinShareScene::story
                                                          : DouyinShareScene::contacts;
}

QCoro::Task<bool> confirmKwaiShare(QObject *context)
{
    const QString answer = co_await askConsent(
        context, QStringLiteral("交给快手编辑"),
        QStringLiteral("同意后初始化快手 SDK，将本次 ZUVO 卡片交给快手图片编辑页。"
                       "请在快手内自行确认发布；不自动发布、不绑定账号、不读取通讯录。"),
        QVariantList(), QStringLiteral("同意并继续"));
    // With no choices on offer the dialog confirms with "true"; anything else, an empty answer
    // included, is a refusal.
    co_return answer == u"true";
}

QCoro::Task<bool> confirmXiaohongshuShare(QObject *context)
{
    const QString answer = co_await askConsent(
        context, QStringLiteral("交给小红书编辑"),
        QStringLiteral("将本次图片和文字交给小红书编辑，请在小红书内确认发布。"), QVariantList(),
        QStringLiteral("继续"));
    co_return answer == u"true";
}

// Returns "save", "share" or an empty string, which run compares literally; a new button in the
// dialog needs a branch there.
QCoro::Task<QString> previewCard(QObject *context, QByteArray png)
{
    QVariantMap properties;
    // Embeds the picture in the URL as base64, so the dialog can show it without a temporary file.
    properties.insert(QStringLiteral("source"),
                      QString::fromLatin1("data:image/png;base64," + png.toBase64()));
    const QVariant answer = co_await execDialog(
        context, viewUrl(QStringLiteral("SharePreviewDialog.qml")), std::move(properties));
    co_return answer.toString();
}

QCoro::Task<void> shareCardFile(QByteArray png, QRect anchor)
{
    SharedFile card;
    card.bytes = std::move(png);
    card.mimeType = QStringLiteral("image/png");
    card.name = cardFileName;
    // Awaited here so that an exception from the platform travels up to show, which reports it.
    co_await SystemShare::platform()->shareFiles(QList<SharedFile>() << card, anchor);
}

} // namespace

bool ZuvoShare::isRunning()
{
    return runningToken != 0;
}

std::shared_ptr<SocialShareService> ZuvoShare::service()
{
    std::shared_ptr<SocialShareService> &service = currentService();
    // Also applies after setService was given a null pointer: the next call builds the
    // deployment's service again.
    if (!service)
        service = SocialShareService::builtIn();
    return service;
}

void ZuvoShare::setService(std::shared_ptr<SocialShareService> service)
{
    currentService() = std::move(service);
}

// Does nothing unless the token is the current one. Say flow 1 releases at its hand-over and flow
// 2 starts: when flow 1 ends and releases 1 again, runningToken is 2 and stays.
void ZuvoShare::release(quint64 token)
{
    if (runningToken == token)
        runningToken = 0;
}

void ZuvoShare::notice(QObject *context, const QString &text)
{
    // Without a snack bar for this context the notice is dropped.
    if (SnackBar *snackBar = SnackBar::of(context))
        snackBar->show(text);
}

QCoro::Task<void> ZuvoShare::show(QObject *context, ZuvoShareData payload)
{
    // A second request during a running flow is dropped without a notice. No wait lies between
    // this test and setting the token, so two calls on the same thread cannot both pass.
    if (runningToken != 0)
        co_return;
    const quint64 token = ++lastToken;
    runningToken = token;
    // Guards the pointer before the first wait, since the caller may be destroyed while a dialog
    // is open.
    const QPointer<QObject> caller(context);
    QString failure;
    try {
        co_await run(caller, std::move(payload), token);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // Tests for null, not empty, so an exception with an empty message is still reported.
    if (!failure.isNull()) {
        qDebug().noquote() << u"[ZuvoShare] "_s + failure;
        if (stillShown(caller))
            notice(caller, QStringLiteral("分享未完成，请稍后重试"));
    }
    // Reached on success, early return and failure alike, because exceptions are caught above.
    // Without it one failed share would block all later ones.
    release(token);
}

// Throws on failure and leaves the report to show. Each early return means that the user backed
// out, the caller went away or the work is done.
QCoro::Task<void> ZuvoShare::run(QPointer<QObject> context, ZuvoShareData payload, quint64 token)
{
    // Measured before the sheet opens, while the caller is most likely still laid out; the system
    // share uses it much later.
    const QRect anchor = anchorOf(context);
    // Held for the whole flow: the service must outlive its calls, and setService cannot switch it
    // halfway.
    const std::shared_ptr<SocialShareService> shareService = service();

    std::optional<ShareAction> action;
    {
        // Lives in this block because the sheet holds only a raw pointer to it. It is destroyed
        // once the sheet has answered, even if its questions are still open.
        ShareChannelModel channels(shareService);
        QVariantMap properties;
        properties.insert(QStringLiteral("channels"), QVariant::fromValue<QObject *>(&channels));
        const QVariant chosen = co_await showIosSheet(
            context, viewUrl(QStringLiteral("SocialShareSheet.qml")), std::move(properties));
        action = shareActionFromName(chosen.toString());
    }
    if (!action || !stillShown(context))
        co_return;

    // These two open a second list, and the answer replaces the action. Choosing bilibili and then
    // saving the picture continues as saveImage.
    if (*action == ShareAction::bilibili)
        action = co_await chooseBilibiliShare(context);
    else if (*action == ShareAction::workbuddy)
        action = co_await chooseWorkBuddyShare(context);
    if (!action || !stillShown(context))
        co_return;

    const std::optional<SocialChannel> channel = socialChannelOf(*action);
    if (channel) {
        // Asked afresh, because the user can choose before the sheet has its answers and an app
        // may have changed since.
        const ShareAvailability availability = co_await shareService->availability(*channel);
        if (availability != ShareAvailability::ready) {
            if (!stillShown(context))
                co_return;
            // Only the action changes; channel keeps the app that was refused. A fallback such as
            // saving the picture returns before channel is used again.
            action = co_await confirmShareFallback(context, *channel, availability);
        }
    }
    if (!action || !stillShown(context))
        co_return;

    // These actions need no picture, so they finish before the card is rendered.
    switch (*action) {
    case ShareAction::copyLink:
        QGuiApplication::clipboard()->setText(payload.link());
        notice(context, QStringLiteral("链接已复制"));
        co_return;
    case ShareAction::copyText:
        QGuiApplication::clipboard()->setText(payload.text());
        notice(context, QStringLiteral("文案已复制"));
        co_return;
    case ShareAction::system:
        // Released first, so a new flow can start while the system share is still open.
        release(token);
        co_await SystemShare::platform()->shareText(payload.text(), payload.title(), anchor);
        co_return;
    default:
        break;
    }

    // Consent before any hand-over to a social app.
    std::optional<WechatShareScene> wechatScene;
    // Filled only for its own app; the other hand-overs use the defaults set further down.
    std::optional<DouyinShareScene> douyinScene;
    if (*action == ShareAction::wechat) {
        wechatScene = co_await confirmWechatShare(context);
        if (!wechatScene || !stillShown(context))
            co_return;
    } else if (*action == ShareAction::douyin) {
        douyinScene = co_await confirmDouyinShare(context);
        if (!douyinScene || !stillShown(context))
            co_return;
    } else if (*action == ShareAction::kuaishou) {
        // The order matters: the caller is tested after the dialog has closed, not before it
        // opens.
        if (!co_await confirmKwaiShare(context) || !stillShown(context))
            co_return;
    } else if (*action == ShareAction::xiaohongshu) {
        if (!co_await confirmXiaohongshuShare(context) || !stillShown(context))
            co_return;
    }

    // Douyin, Kuaishou and Xiaohongshu edit the picture themselves: no QR block.
    const bool withQr = *action != ShareAction::douyin && *action != ShareAction::kuaishou
        && *action != ShareAction::xiaohongshu;
    QByteArray png = co_await renderZuvoShareCard(payload, withQr);
    // Rendering waits as well, so the caller may have left the screen in the meantime.
    if (!stillShown(context))
        co_return;

    switch (*action) {
    case ShareAction::saveImage:
        // Keeps the token, so no second flow can start while the file dialog is open.
        co_await save(std::move(png), context);
        co_return;
    case ShareAction::systemImage:
        release(token);
        co_await shareCardFile(std::move(png), anchor);
        co_return;
    case ShareAction::image: {
        // Passes a copy, because the picture is needed again for saving or sharing; QByteArray
        // shares its data, so this is cheap.
        const QString answer = co_await previewCard(context, png);
        if (answer.isEmpty() || !stillShown(context))
            co_return;
        if (answer == u"save") {
            co_await save(std::move(png), context);
        } else if (answer == u"share") {
            release(token);
            co_await shareCardFile(std::move(png), anchor);
        }
        co_return;
    }
    default:
        break;
    }

    // The hand-over to a social app.
    release(token);
    // From here on the action must belong to a channel, since channel is dereferenced below. A new
    // action without one has to return in one of the switches above.
    SocialShareContent content;
    content.title = payload.title();
    // Xiaohongshu gets the summary as its text, which its adapter may shorten further.
    content.text = *action == ShareAction::xiaohongshu ? payload.summary() : payload.text();
    content.link = payload.link();
    content.png = std::move(png);
    content.douyinScene = douyinScene.value_or(DouyinShareScene::contacts);
    content.wechatScene = wechatScene.value_or(WechatShareScene::session);
    // The service checks readiness once more. If the app dropped out during consent or rendering,
    // this throws and show gives its general notice.
    const SocialShareOutcome outcome = co_await shareService->share(*channel, std::move(content));
    if (!stillShown(context))
        co_return;
    const QString label = socialChannelLabel(*channel);
    // Handed over does not mean sent, so the notice asks the user to confirm in the app. A
    // cancelled share gets no notice.
    if (outcome == SocialShareOutcome::handedOff)
        notice(context, u"已交给"_s + label + u"，请在该应用内确认发送或发布"_s);
    else if (outcome == SocialShareOutcome::failed)
        notice(context, label + u"分享未完成，请重试"_s);
}

QCoro::Task<void> ZuvoShare::save(QByteArray png, QPointer<QObject> context)
{
    FileTypeGroup pngGroup;
    pngGroup.label = QStringLiteral("PNG");
    pngGroup.extensions.append(QStringLiteral("png"));
    const std::optional<QString> path
        = co_await FileDialogs::platform()->save(std::move(pngGroup), cardFileName);
    // Closing the file dialog is a normal end, with neither a notice nor an error.
    if (!path)
        co_return;
    QString error;
    // Throws instead of showing a notice, so that show logs the path and the cause while the user
    // sees only the general message.
    if (!saveFile(*path, png, &error))
        throw FileSaveError("cannot write " + path->toStdString() + ": " + error.toStdString());
    // The file is written even if the caller has gone; only the notice depends on it.
    if (stillShown(context))
        notice(context, QStringLiteral("分享图已保存"));
}

} // namespace zuvo
