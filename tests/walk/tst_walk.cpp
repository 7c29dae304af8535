#include "core/compliance/compliance_service.h"
#include "core/deep_link/deep_link_service.h"
#include "core/models/stoat_channel.h"
#include "core/platform/quick_file_dialogs.h"
#include "core/storage/safe_storage.h"
#include "core/theme/zuvo_theme.h"
#include "core/widgets/snack_bar.h"
#include "demo_session.h"
#include "entry/qt_translations.h"
#include "entry/window_setup.h"
#include "features/chat/chat_timeline_model.h"
#include "home_test_utils.h"
#include "qml_harness.h"
#include "qml_warnings.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "standin_demo_signin.h"
#include "standin_zuvo.h"
#include "state/app_state.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <QtCore/private/qabstractanimation_p.h>
#include <algorithm>
#include <memory>

using zuvo::AppState;
using zuvo::ComplianceService;
using zuvo::SafeStorage;
using zuvo::ZuvoTheme;
using zuvo::testing::DemoSession;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinZuvo;

namespace {

enum Layout { Wide = 1, Compact = 2, Both = Wide | Compact };

// One screen a person reaches from the home screen, and how: the steps run
// in order from the home screen, each through the same items and handlers a
// person uses, and the screen counts as open once the item named in
// `shows` is visible with a size. Steps, separated by ";":
//   click NAME       a left click on the visible item of that objectName
//   tap TEXT         a left click on the visible text that reads TEXT
//   menu NAME        a right click on NAME (the menu a long press opens)
//   menutext TEXT    a right click on the visible text that reads TEXT
//   hold NAME        a long press on NAME
//   type NAME TEXT   TEXT typed into the field NAME
//   key KEY          a key press on the window (Return, Escape, …)
//   wait NAME        until NAME is visible
//   rows N           the demo account's newest N messages in the shown chat are
//                    sent, and the rows from them to the newest are laid out:
//                    shown, full width, one above the other, the newest at the
//                    bottom
//   filled NAME      until the field NAME holds some text
//   sees TEXT        until the text TEXT is visible
//   answered         until someone else answered in the shown chat
//   absent NAME      once all is still, NAME is not shown
//   scrollup TEXT    the shown chat scrolled back until the text TEXT shows
//   opened TEXT      a link holding TEXT went to the system (the walk keeps
//                    it from reaching a browser)
// A NAME ending in "*" takes the last shown item whose name starts so.
// In a NAME, {space:名称} and {channel:名称} stand for that demo space's or
// channel's id, {dm} for the demo account's direct message; {home},
// {bookSpace}, {profile}, {rail}, {spacePanel}, {messages} and {dmRow} for
// what differs between the layouts (see forLayout). The screen is closed
// again after its row (sheets, dialogs and menus closed, pushed pages
// popped). `shows` may also name a sheet or dialog, or "fileDialog" for
// Qt Quick's file dialog.
struct Screen
{
    const char *name; // also the picture's file name
    int layouts;
    const char *steps;
    const char *shows;
};

// Add a row here for every screen a person can reach from home.
const Screen screens[] = {
    // The home screen itself, by section.
    { "home-discovery", Wide, "click railDiscovery", "desktopDiscovery" },
    { "home-community", Compact, "click tab_0; click railEntry_discover", "communityTab" },
    { "home-space", Both, "{home}; click {rail}{space:周末读书会}", "{spacePanel}" },
    { "home-friends", Wide, "click railFriends", "desktopSecondPanel" },
    { "home-friends", Compact, "click tab_1", "friendsTab" },
    { "home-messages", Wide, "click railMessages", "desktopSecondPanel" },
    { "home-messages", Compact, "click tab_2", "dmTab" },
    { "home-profile", Wide, "click railAvatar", "profileTab" },
    { "home-profile", Compact, "click tab_3", "profileTab" },
    // A space's voice channel row in either channel panel.
    { "home-voice-channel", Both, "{home}; click {rail}{space:周末读书会}",
      "channel_{channel:线上分享}" },
    // A voice channel joined from a space: once the call is up, the bar
    // opens the voice page, and there the participant menu, the tip sheet
    // and its confirmation.
    { "voice-page", Both, "{voice}", "participantGrid" },
    { "voice-participant-menu", Both, "{voice}; hold tileArea_*", "contextMenuPanel" },
    { "voice-tip", Both, "{voice}; click tipButton", "voiceTipAmount" },
    // Each control turns neutral while its state is the unusual one.
    { "voice-controls", Both,
      "{voice}; click micControlArea; click handControlArea; click speakerControlArea; "
      "click ainsControlArea; sees 取消静音; sees 放下; sees 扬声器关; sees AI降噪开",
      "participantGrid" },
    { "voice-tip-confirm", Both,
      "{voice}; click tipButton; click voiceTipChip_*; type voiceTipAmount 10; click voiceTipSend",
      "voiceTipConfirm" },
    // Friends: the requests received (accepting one is walked once, after
    // the table) and adding a friend face to face.
    { "friend-requests", Compact, "click tab_1; wait requestRow_*", "friendsList" },
    { "face-to-face", Compact, "click tab_1; click f2fButton", "f2fAddPage" },
    { "face-to-face-code", Compact, "click tab_1; click f2fButton; click qrTabButton",
      "f2fQrCode" },
    // Creating or joining a space, and the screens it leads to.
    { "create-space", Both, "{createSpace}", "createFree" },
    { "create-space-name", Both, "{createSpace}; click createFree", "spaceNameField" },
    { "create-space-template", Both, "{createSpace}; click templateCard_0", "templateSummary" },
    { "join-space", Both, "{createSpace}; click joinSpaceButton", "joinSpaceField" },
    // The search over every conversation, and a hit opened.
    { "global-search", Both, "{search}", "globalSearchField" },
    { "global-search-hit", Both,
      "{search}; type globalSearchField 周末; key Return; tap 周末拍的两张", "chatBack" },
    // The menu of a direct message in the list (and not the conversation
    // too), and its notification sheet.
    { "dm-menu", Compact, "click tab_2; menu dmRow_{dm}; absent chatPage", "contextMenuPanel" },
    { "dm-menu-notify", Compact, "click tab_2; menu dmRow_{dm}; click contextMenuRow0", "level_0" },
    // Qt Quick's file dialog, from the attachment picker.
    { "file-dialog", Both, "{lounge}; click attachButton; click attach_images", "fileDialog" },
    // Links open outside the client.
    { "link-preview-opened", Both,
      "{lounge}; scrollup 本周书目：余华《活着》; tap 本周书目：余华《活着》; "
      "opened https://zuvo.test/reading-club",
      "chatPage" },
    { "terms-opened", Both, "{profile}; tap 用户协议; opened /terms/", "profileTab" },
    { "privacy-opened", Both, "{profile}; tap 隐私政策; opened /privacy/", "profileTab" },
    { "feedback-opened", Both, "{profile}; tap 意见反馈; opened mailto:", "profileTab" },
    // An invitation handed to the share sheet.
    { "share-invite", Compact,
      "{home}; click serverIcon_{space:周末读书会}; click spaceInviteButton; "
      "wait inviteLinkText; click shareInviteButton",
      "share-close" },
    { "share-invite", Wide,
      "{home}; click railServer_{space:周末读书会}; click inviteButton; wait inviteLink; "
      "click inviteShare",
      "share-close" },
    // The report sheet, from the menu of another member's message.
    { "report", Both,
      "{home}; click {rail}{space:ZUVO 官方社区}; click channel_{channel:公告}; "
      "menu messageFrame; tap 举报",
      "reportDetail" },
    // A text channel.
    { "chat", Both, "{home}; click {rail}{space:ZUVO 官方社区}; click channel_{channel:闲聊}",
      "chatPage" },
    // Two messages in a row, in a text channel and in a direct message: one
    // group, both rows shown.
    { "chat-sent", Both,
      "{home}; click {rail}{space:ZUVO 官方社区}; click channel_{channel:意见反馈}; "
      "wait composerField; type composerField 第一条消息; key Return; "
      "type composerField 紧接着第二条; key Return; rows 2; order 第一条消息|紧接着第二条",
      "chatPage" },
    // The peer answers a moment later; the row waits for it, or the answer's
    // notice would show during a later row and take its clicks.
    { "dm-sent", Both,
      "{messages}; click {dmRow}{dm}; wait composerField; type composerField 在吗？; key Return; "
      "type composerField 周末一起去爬山吧; key Return; rows 2; order 在吗？|周末一起去爬山吧; "
      "answered",
      "chatPage" },
    // An author's avatar opens the author's profile.
    { "chat-avatar-profile", Both,
      "{messages}; click {dmRow}{dm}; wait composerField; click messageAvatar", "profileName" },
    // The menu of a message of a file alone still offers copying.
    { "chat-file-menu-copy", Both,
      "{home}; click {rail}{space:ZUVO 官方社区}; click channel_{channel:闲聊}; "
      "menu voiceMessageBubble; wait contextMenuPanel; tap 复制",
      "snackBarText" },

    // The compact space menu ("⚙ 设置") of a space the demo account owns,
    // and every sheet it leads to.
    { "space-menu", Compact, "{bookSpace}; click spaceSettingsButton", "menu_roles" },
    { "space-invite", Compact, "{bookSpace}; click spaceSettingsButton; click menu_invite",
      "inviteLinkText" },
    { "space-invite-button", Compact, "{bookSpace}; click spaceInviteButton", "inviteLinkText" },
    { "space-public-id", Compact, "{bookSpace}; click spaceSettingsButton; click menu_publicId",
      "copyIdButton" },
    { "space-notify", Compact, "{bookSpace}; click spaceSettingsButton; click menu_notify",
      "level_0" },
    { "space-create-channel", Compact,
      "{bookSpace}; click spaceSettingsButton; click menu_createChannel", "channelNameField" },
    { "space-create-category", Compact,
      "{bookSpace}; click spaceSettingsButton; click menu_createCategory", "nameField" },
    { "space-rename", Compact, "{bookSpace}; click spaceSettingsButton; click menu_rename",
      "nameField" },
    { "space-invites", Compact, "{bookSpace}; click spaceSettingsButton; click menu_invites",
      "refreshInvites" },
    { "space-roles", Compact, "{bookSpace}; click spaceSettingsButton; click menu_roles",
      "roleHeader" },
    { "role-permissions", Compact,
      "{bookSpace}; click spaceSettingsButton; click menu_roles; click rolePermissions_*",
      "rolePermissionsList" },
    // Saving closes the permission page only: the role sheet is there again.
    { "role-permissions-saved", Compact,
      "{bookSpace}; click spaceSettingsButton; click menu_roles; click rolePermissions_*; "
      "click rolePermissionsSave; wait snackBar",
      "roleHeader" },
    { "space-bans", Compact, "{bookSpace}; click spaceSettingsButton; click menu_bans",
      "banHeader" },
    { "space-audit-log", Compact, "{bookSpace}; click spaceSettingsButton; click menu_auditLog",
      "auditLogPage" },
    { "space-delete", Compact, "{bookSpace}; click spaceSettingsButton; click menu_delete",
      "confirmButton" },
    { "category-create", Compact, "{bookSpace}; click createCategoryButton", "nameField" },

    // The compact channel menu (a long press or right click on a channel)
    // and what each of its actions opens.
    { "channel-menu", Compact, "{bookSpace}; menu channel_{channel:本周书目}", "contextMenuRow5" },
    { "channel-notify", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow0", "level_0" },
    // Marking a favourite opens nothing; the row fails on its warnings.
    { "channel-favourite", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow1", "channelPanel" },
    { "channel-rename", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow2", "nameField" },
    { "channel-describe", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow3", "descriptionField" },
    { "channel-permissions", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow4",
      "channelPermissionsPage" },
    { "channel-delete", Compact,
      "{bookSpace}; menu channel_{channel:本周书目}; click contextMenuRow5", "confirmButton" },

    // The wide space menu (⋮ beside the space's name).
    { "space-menu", Wide, "{bookSpace}; click spaceMenuButton", "desktopMenu_rename" },
    { "space-invite", Wide, "{bookSpace}; click spaceMenuButton; click desktopMenu_invite",
      "inviteDialog" },
    { "space-public-id", Wide, "{bookSpace}; click spaceMenuButton; click desktopMenu_publicId",
      "copyIdButton" },
    { "space-create-channel", Wide,
      "{bookSpace}; click spaceMenuButton; click desktopMenu_createChannel", "chipText" },
    { "space-rename", Wide, "{bookSpace}; click spaceMenuButton; click desktopMenu_rename",
      "nameField" },
    { "space-delete", Wide, "{bookSpace}; click spaceMenuButton; click desktopMenu_delete",
      "confirmButton" },

    // A conversation: its header's pages and sheets, the message menu and
    // what it leads to, the attachment picker.
    { "chat-search", Both, "{lounge}; click chatSearchButton", "channelSearchPage" },
    { "chat-pinned", Both, "{lounge}; click chatPinnedButton", "pinnedSheet" },
    { "chat-members", Compact, "{lounge}; click chatMembersButton", "memberDrawer" },
    { "chat-attach", Both, "{lounge}; click attachButton", "attachmentPicker" },
    { "emoji-picker", Both, "{lounge}; click emojiButton", "emojiSearch" },
    { "message-menu", Both, "{lounge}; menutext 周末拍的两张", "messageActionsMenu" },
    { "message-share", Both, "{lounge}; menutext 周末拍的两张; tap 分享到其他应用", "share*" },
    { "message-forward", Both, "{lounge}; menutext 周末拍的两张; tap 转发", "forwardPicker" },
    { "message-report", Both, "{lounge}; menutext 周末拍的两张; tap 举报", "reportForm" },
    // 我的: the settings and the sheets and pages they open.
    { "presence", Both, "{profile}; tap 在线状态", "choice_0" },
    { "realname", Both, "{profile}; tap 实名认证", "realnamePage" },
    { "custom-status", Both, "{profile}; tap 自定义状态", "statusField" },
    { "copy-user-id", Both, "{profile}; tap 复制我的 ID", "snackBar" },
    { "profile-edit", Both, "{profile}; tap 编辑资料; filled usernameField", "profileEditSheet" },
    { "do-not-disturb", Both, "{profile}; tap 免打扰时段", "choice_0" },
    { "notification-sound", Both, "{profile}; tap 通知声音", "choice_0" },
    { "theme-mode", Both, "{profile}; tap 主题模式", "choice_0" },
    { "font-size", Both, "{profile}; tap 字体大小", "choice_0" },
    { "my-reports", Both, "{profile}; tap 我的举报", "myReportsPage" },
    { "share-app", Both, "{profile}; click shareAppRow", "socialShareSheet" },
    { "delete-account", Both, "{profile}; click deleteAccountRow", "confirmDeleteAccount" },
    { "personal-info-list", Both, "{profile}; tap 个人信息清单", "personalInfoListPage" },
    { "permission-list", Both, "{profile}; tap 权限调用清单", "permissionListPage" },
    { "wallet", Both, "{profile}; click walletEntryCard", "walletPage" },
    { "wallet-recharge", Both, "{profile}; click walletEntryCard; click walletRecharge",
      "rechargeConfirm" },
    { "wallet-recharge-pay", Both,
      "{profile}; click walletEntryCard; click walletRecharge; click rechargeConfirm",
      "alipayQrDialog" },
    { "wallet-withdraw", Both, "{profile}; click walletEntryCard; click walletWithdraw",
      "withdrawalPage" },
    { "wallet-withdraw-account", Both,
      "{profile}; click walletEntryCard; click walletWithdraw; click withdrawalAccountRow",
      "alipayAccountField" },
    { "wallet-terms-opened", Both,
      "{profile}; click walletEntryCard; click walletTermsLink; opened /recharge/", "walletPage" },
};

// The steps and names that differ between the layouts:
//   {home}       the space list: the wide rail is always there, the
//                compact one on the first tab
//   {bookSpace}  周末读书会 (owned by the demo account) opened from that list
//   {lounge}     the conversation 闲聊 opened from that list
//   {voice}      the call of 线上分享 (周末读书会) joined there, its voice
//                page opened from the bar
//   {createSpace} "创建或加入空间" from that list
//   {search}     the search over every conversation, from the side panel or
//                the direct messages
//   {profile}    我的
//   {rail}       the prefix of a space's icon in that list
//   {spacePanel} the channel panel of the open space
//   {messages}   the direct messages: the rail's entry or the third tab
//   {dmRow}      the prefix of a direct message's row there
QString forLayout(QString text, Layout layout)
{
    const bool wide = layout == Wide;
    text.replace(QStringLiteral("{lounge}"),
                 QStringLiteral("{home}; click {rail}{space:ZUVO 官方社区}; "
                                "click channel_{channel:闲聊}; wait chatTimeline"));
    text.replace(QStringLiteral("{voice}"),
                 QStringLiteral("{bookSpace}; click channel_{channel:线上分享}; "
                                "tap 点击查看通话面板"));
    text.replace(QStringLiteral("{createSpace}"), QStringLiteral("{home}; click railCreateSpace"));
    text.replace(QStringLiteral("{search}"),
                 wide ? QStringLiteral("click railMessages; click panelSearchBox")
                      : QStringLiteral("click tab_2; click dmSearchButton"));
    text.replace(QStringLiteral("{bookSpace}"),
                 QStringLiteral("{home}; click {rail}{space:周末读书会}"));
    text.replace(QStringLiteral("{home}"),
                 wide ? QStringLiteral("wait desktopRail") : QStringLiteral("click tab_0"));
    text.replace(QStringLiteral("{profile}"),
                 wide ? QStringLiteral("click railAvatar") : QStringLiteral("click tab_3"));
    text.replace(QStringLiteral("{rail}"),
                 wide ? QStringLiteral("railServer_") : QStringLiteral("serverIcon_"));
    text.replace(QStringLiteral("{spacePanel}"),
                 wide ? QStringLiteral("desktopChannelPanel") : QStringLiteral("channelPanel"));
    text.replace(QStringLiteral("{messages}"),
                 wide ? QStringLiteral("click railMessages") : QStringLiteral("click tab_2"));
    text.replace(QStringLiteral("{dmRow}"),
                 wide ? QStringLiteral("dm_") : QStringLiteral("dmRow_"));
    return text;
}

const char *layoutName(Layout layout)
{
    return layout == Wide ? "wide" : "compact";
}

// The topmost shown item of that name (popups and later siblings draw on
// top, so the last one in tree order).
// A name ending in "*" takes any name that starts with the rest.
bool nameMatches(const QString &objectName, const QString &name)
{
    return name.endsWith(QLatin1Char('*')) ? objectName.startsWith(name.chopped(1))
                                           : objectName == name;
}

QQuickItem *shownNamed(QQuickItem *root, const QString &name)
{
    QQuickItem *found = nullptr;
    const auto visit = [&](auto &&self, QQuickItem *item) -> void {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (nameMatches(item->objectName(), name) && item->width() > 0 && item->height() > 0)
            found = item;
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    visit(visit, root);
    return found;
}

QQuickItem *shownText(QQuickItem *root, const QString &text)
{
    QQuickItem *found = nullptr;
    const auto visit = [&](auto &&self, QQuickItem *item) -> void {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (item->width() > 0 && item->height() > 0 && item->property("text").toString() == text
            && item->metaObject()->indexOfProperty("textFormat") >= 0)
            found = item;
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    visit(visit, root);
    return found;
}

// What a person reads or uses: text, pictures, fields and controls.
bool carriesContent(const QQuickItem *item)
{
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit"))
        return !item->property("text").toString().isEmpty();
    if (item->inherits("QQuickImageBase"))
        return !item->property("source").toUrl().isEmpty();
    return item->inherits("QQuickControl");
}

// Named items a person should see that are shown but laid out with no
// width or height: an anchor or a layout went wrong.
QStringList zeroSized(QQuickItem *root)
{
    QStringList found;
    const auto visit = [&](auto &&self, QQuickItem *item) -> void {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (!item->objectName().isEmpty() && carriesContent(item)
            && (item->width() <= 0 || item->height() <= 0))
            found.append(
                QStringLiteral("%1 (%2, %3×%4)")
                    .arg(item->objectName(), QString::fromUtf8(item->metaObject()->className()))
                    .arg(item->width())
                    .arg(item->height()));
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    visit(visit, root);
    return found;
}

// Shades laid over the window behind modal popups that lighten what they
// cover instead of dimming it.
QStringList lightShades(QQuickWindow *window)
{
    QStringList found;
    for (QQuickItem *overlay : window->contentItem()->childItems()) {
        if (!overlay->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *shade : overlay->childItems()) {
            if (!shade->isVisible() || !shade->inherits("QQuickRectangle")
                || shade->width() < overlay->width() || shade->height() < overlay->height())
                continue;
            const QColor colour = shade->property("color").value<QColor>();
            if (colour.alphaF() > 0 && colour.lightnessF() > 0.5)
                found.append(colour.name(QColor::HexArgb));
        }
    }
    return found;
}

QString describe(const QList<QObject *> &objects)
{
    QStringList names;
    for (const QObject *object : objects)
        names.append(QString::fromUtf8(object->metaObject()->className()) + QLatin1Char(' ')
                     + object->objectName());
    return names.join(QStringLiteral(", "));
}

// Open sheets, dialogs and menus; the notice is no screen of its own.
QList<QObject *> openPopups(QObject *root)
{
    QList<QObject *> open;
    for (QObject *object : root->findChildren<QObject *>()) {
        if (object->inherits("QQuickPopup") && object->property("visible").toBool()
            && object->objectName() != QLatin1String("snackBarPopup"))
            open.append(object);
    }
    return open;
}

} // namespace

class TestWalk : public QObject
{
    Q_OBJECT

public slots:
    // What QDesktopServices would have handed to the system.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase()
    {
        // Transitions run ten times faster: the walk waits for every sheet
        // and page to finish opening, and there are hundreds.
        QUnifiedTimer::instance()->setSlowModeEnabled(true);
        QUnifiedTimer::instance()->setSlowdownFactor(0.1);
        // The style and Qt's own texts of the application, as it sets them
        // at start: the built-in dialogs look as a person sees them.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY(zuvo::installQtTranslations(QLocale::system(), zuvo::qtTranslationFolders()));
        // Calls on the scripted voice engines with the stand-in's voice
        // project, as under scripts/run.
        qputenv("ZUVO_FAKE_VOICE", "1");
        qputenv("ZUVO_AGORA_APP_ID", StandinZuvo::agoraAppId().toLatin1());
        // Links stay here instead of starting a browser, a mail program or
        // a phone.
        for (const char *scheme : { "http", "https", "mailto", "tel" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
        m_session = std::make_unique<DemoSession>(DemoSession::Start::signedOut);
        // The QR code stays unconfirmed until a test wants it.
        zuvo::testing::DemoSignInOptions slowQr;
        slowQr.qrScannedAfterMs = slowQr.qrConfirmedAfterMs = 600000;
        zuvo::testing::seedDemoSignIn(m_session->server(), slowQr);
        AppState::setInstance(&m_session->state());
        m_compliance = std::make_unique<ComplianceService>(m_storage);
        ComplianceService::setShared(m_compliance.get());
        m_harness = std::make_unique<QmlHarness>();
        m_window = qobject_cast<QQuickWindow *>(
            m_harness->load(QmlHarness::moduleUrl(QStringLiteral("features/shell/Main.qml"))));
        QVERIFY(m_window);
        zuvo::setUpWindow(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setProperty("sessionReady", true);

        // Consent, then the password form, as a new user goes.
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("acceptButton")));
        QVERIFY(zuvo::testing::clickItem(shownNamed(root(), QStringLiteral("acceptButton"))));
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("smsModeButton")));
        QVERIFY(zuvo::testing::clickItem(shownNamed(root(), QStringLiteral("smsModeButton"))));
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("passwordModeButton")));
        QVERIFY(zuvo::testing::clickItem(shownNamed(root(), QStringLiteral("passwordModeButton"))));
        const auto demo = zuvo::testing::demoCredentials();
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("login-account")));
        typeInto(QStringLiteral("login-account"), demo.email);
        typeInto(QStringLiteral("login-password"), demo.password);
        QVERIFY(zuvo::testing::clickItem(shownNamed(root(), QStringLiteral("loginSubmit"))));
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(root(), QStringLiteral("homeLayout")), 10000);

        m_pictures = QStringLiteral(ZUVO_WALK_PICTURES);
        QDir(m_pictures).removeRecursively();
        QVERIFY(QDir().mkpath(m_pictures));
    }

    void cleanupTestCase()
    {
        for (const char *scheme : { "http", "https", "mailto", "tel" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Dark);
        m_harness.reset();
        AppState::setInstance(nullptr);
        ComplianceService::setShared(nullptr);
        m_compliance.reset();
        m_session.reset();
    }

    void walk_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shows");
        for (const Layout layout : { Wide, Compact }) {
            for (const bool dark : { false, true }) {
                for (const Screen &screen : screens) {
                    if (!(screen.layouts & layout))
                        continue;
                    QTest::addRow("%s %s %s", screen.name, layoutName(layout),
                                  dark ? "dark" : "light")
                        << int(layout) << dark << QString::fromUtf8(screen.name)
                        << forLayout(QString::fromUtf8(screen.steps), layout)
                        << forLayout(QString::fromUtf8(screen.shows), layout);
                }
            }
        }
    }

    // Every screen opens through its steps, shows its item with a size, has
    // no shown named item of zero size, logs no QML warning, and closes.
    void walk()
    {
        QFETCH(int, layout);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        QFETCH(QString, steps);
        QFETCH(QString, shows);

        const QString folder = m_pictures
            + QStringLiteral("/%1-%2").arg(QLatin1String(layoutName(Layout(layout))),
                                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QDir().mkpath(folder);
        // What the window showed when the row failed, for a person to see.
        const auto onFailure = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                m_window->grabWindow().save(folder + QLatin1Char('/') + name
                                            + QStringLiteral("-failed.png"));
        });
        prepare(Layout(layout), dark);
        if (QTest::currentTestFailed())
            return;
        for (const QString &step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            run(step.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
        const QString target = substitute(shows);
        QTRY_VERIFY2(shownScreen(target), qPrintable(target + QStringLiteral(" not shown")));
        settle();
        const QStringList empty = zeroSized(root());
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QStringLiteral(", "))));
        const QStringList shades = lightShades(m_window);
        QVERIFY2(shades.isEmpty(),
                 qPrintable(QStringLiteral("light shade behind a dialog: ") + shades.join(u' ')));
        // On the wide window a sheet keeps a phone sheet's width instead of
        // stretching across it.
        if (layout == Wide) {
            if (QQuickItem *sheet = shownNamed(root(), QStringLiteral("sheetPanel")))
                QVERIFY2(sheet->width() <= 560,
                         qPrintable(QStringLiteral("sheet %1 px wide").arg(sheet->width())));
        }

        QVERIFY(
            m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        goHome();
    }

    // A notice raised from a sheet shows above it, sharp, not blurred and
    // dimmed behind it.
    void noticesShowAboveSheets_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("notice");
        QTest::newRow("space id, compact")
            << int(Compact)
            << QStringLiteral("{bookSpace}; click spaceSettingsButton; click menu_publicId; "
                              "click copyIdButton")
            << QStringLiteral("空间ID已复制");
        QTest::newRow("space id, wide")
            << int(Wide)
            << QStringLiteral("{bookSpace}; click spaceMenuButton; click desktopMenu_publicId; "
                              "click copyIdButton")
            << QStringLiteral("空间ID已复制");
    }

    void noticesShowAboveSheets()
    {
        QFETCH(int, layout);
        QFETCH(QString, steps);
        QFETCH(QString, notice);
        prepare(Layout(layout), false);
        for (const QString &step :
             forLayout(steps, Layout(layout)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            run(step.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_COMPARE(
            findItem(m_window, QStringLiteral("snackBarText"))->property("text").toString(),
            notice);
        QQuickItem *bar = findItem(m_window, QStringLiteral("snackBar"));
        QTRY_COMPARE(bar->opacity(), 1.0);
        QVERIFY(shownNamed(root(), QStringLiteral("copyIdButton"))); // the sheet is still open
        // Left of the text the bar shows its own colour.
        const QPoint inside = bar->mapToScene(QPointF(8, bar->height() / 2)).toPoint();
        const QColor drawn = m_window->grabWindow().pixelColor(inside);
        const QColor expected = ZuvoTheme::instance()->inverseSurface();
        QVERIFY2(qAbs(drawn.red() - expected.red()) < 8
                     && qAbs(drawn.green() - expected.green()) < 8
                     && qAbs(drawn.blue() - expected.blue()) < 8,
                 qPrintable(drawn.name() + QStringLiteral(" instead of ") + expected.name()));
        goHome();
    }

    // A received friend request accepted from the friends list: the row
    // turns into a friend's. Once, as the request is gone afterwards; its
    // picture in both themes.
    void zFriendRequestAccepted()
    {
        prepare(Compact, false);
        const QString wang = [this] {
            for (const boost::json::object &user : m_session->demo().world().users) {
                if (user.at("relationship").as_string() == "Incoming")
                    return QString::fromUtf8(user.at("_id").as_string().c_str());
            }
            return QString();
        }();
        QVERIFY(!wang.isEmpty());
        for (const QString &step :
             { QStringLiteral("click tab_1"), QStringLiteral("wait requestRow_") + wang,
               QStringLiteral("click acceptButton"), QStringLiteral("sees 已添加为好友"),
               QStringLiteral("wait friendRow_") + wang }) {
            run(step);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!shownNamed(root(), QStringLiteral("requestRow_") + wang));
        settle();
        for (const bool dark : { false, true }) {
            ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
            QTest::qWait(ZuvoTheme::transitionMs + 50);
            const QString folder = m_pictures
                + (dark ? QStringLiteral("/compact-dark") : QStringLiteral("/compact-light"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(m_window->grabWindow().save(folder
                                                + QStringLiteral("/friend-request-accepted.png")));
        }
        goHome();
    }

    // After 退出登录 each way of signing in works again, and the form shows
    // no error before anything was sent. Runs last: it signs out.
    void zzSignInWaysWorkAfterSignOut_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("password") << QStringLiteral(
            "click smsModeButton; click passwordModeButton; "
            "type login-account {email}; type login-password {password}; "
            "click loginSubmit");
        QTest::newRow("SMS code") << QStringLiteral(
            "click smsModeButton; type login-phone {phone}; click sendCodeButton; "
            "type login-code {code}; click loginSubmit");
        // Scanned and confirmed by the demo phone; twice, so that the second
        // follows a sign-out of a QR sign-in.
        QTest::newRow("QR code") << QString();
        QTest::newRow("QR code again") << QString();
    }

    void zzSignInWaysWorkAfterSignOut()
    {
        QFETCH(QString, steps);
        const auto demo = zuvo::testing::demoCredentials();
        if (steps.isEmpty() && !m_quickQr) {
            zuvo::testing::DemoSignInOptions quick;
            quick.qrScannedAfterMs = 100;
            quick.qrConfirmedAfterMs = 200;
            zuvo::testing::seedDemoSignIn(m_session->server(), quick);
            m_quickQr = true;
        }

        prepare(Wide, false);
        run(QStringLiteral("click railAvatar"));
        run(QStringLiteral("click logoutRow"));
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("loginPage")));
        const auto errorShown = [this] {
            return shownNamed(root(), QStringLiteral("authError"));
        };
        QVERIFY2(!errorShown(), "an error shows before anything was sent");
        steps.replace(QStringLiteral("{email}"), demo.email)
            .replace(QStringLiteral("{password}"), demo.password)
            .replace(QStringLiteral("{phone}"), demo.phone)
            .replace(QStringLiteral("{code}"), demo.smsCode);
        for (const QString &step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (step.trimmed().startsWith(QLatin1String("type")))
                QVERIFY2(!errorShown(), "an error shows before anything was sent");
            run(step.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(root(), QStringLiteral("desktopScaffold")), 10000);
    }

    // A launch link to a channel opens it once the home screen is there,
    // though the channels arrive after the home screen's first frame.
    void zzzLaunchLinkOpensItsChannel_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("wide") << int(Wide);
        QTest::newRow("compact") << int(Compact);
    }

    void zzzLaunchLinkOpensItsChannel()
    {
        QFETCH(int, layout);
        const QString channelId = m_session->channelNamed("闲聊");
        zuvo::DeepLinkService::instance()->setInitialLink(
            QUrl(QStringLiteral("zuvo://chat?roomId=") + channelId));
        const auto forget
            = qScopeGuard([] { zuvo::DeepLinkService::instance()->setInitialLink(std::nullopt); });
        prepare(Layout(layout), false);
        run(forLayout(QStringLiteral("{profile}"), Layout(layout)));
        run(QStringLiteral("click logoutRow"));
        QTRY_VERIFY(shownNamed(root(), QStringLiteral("loginPage")));
        for (const QString &step :
             { QStringLiteral("click smsModeButton"), QStringLiteral("click passwordModeButton"),
               QStringLiteral("type login-account ") + zuvo::testing::demoCredentials().email,
               QStringLiteral("type login-password ") + zuvo::testing::demoCredentials().password,
               QStringLiteral("click loginSubmit") })
            run(step);
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(root(), QStringLiteral("chatPage")), 10000);
        QQuickItem *chat = shownNamed(root(), QStringLiteral("chatPage"));
        QCOMPARE(chat->property("channel").value<zuvo::StoatChannel>().id(), channelId);
        m_window->grabWindow().save(
            m_pictures
            + QStringLiteral("/launch-link-%1.png").arg(QLatin1String(layoutName(Layout(layout)))));
    }

private:
    QQuickItem *root() const { return m_window->contentItem(); }

    // The shown item of that name, or the content of the open popup (sheet,
    // dialog) of that name.
    QQuickItem *shownScreen(const QString &name) const
    {
        // Its items lie in the window's overlay, which the checks walk.
        if (name == QLatin1String("fileDialog"))
            return fileDialog() ? root() : nullptr;
        if (QQuickItem *item = shownNamed(root(), name))
            return item;
        for (QObject *popup : openPopups(m_window)) {
            auto *content = popup->property("contentItem").value<QQuickItem *>();
            if (nameMatches(popup->objectName(), name) && popup->property("opened").toBool()
                && content && content->width() > 0 && content->height() > 0)
                return content;
        }
        return nullptr;
    }

    // The file dialog on screen; Qt Quick's dialog belongs to an engine of
    // its own, so it is no child of the window.
    static QObject *fileDialog()
    {
        auto dialogs
            = std::dynamic_pointer_cast<zuvo::QuickFileDialogs>(zuvo::FileDialogs::platform());
        QObject *dialog = dialogs ? dialogs->activeDialog() : nullptr;
        return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
    }

    // Scrolls the views that hold item until all of it is in view, as a
    // person scrolls to what they want to tap.
    void bringIntoView(QQuickItem *item)
    {
        for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            const QRectF box
                = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
            if (box.top() >= 0 && box.bottom() <= view->height())
                continue;
            const qreal contentY = view->property("contentY").toReal();
            const qreal origin = view->property("originY").toReal();
            const qreal most = origin + view->property("contentHeight").toReal() - view->height();
            view->setProperty("contentY",
                              qBound<qreal>(origin,
                                            contentY + box.center().y() - view->height() / 2,
                                            qMax(origin, most)));
            // A view still moving takes the next click to stop.
            QTRY_VERIFY(!view->property("moving").toBool());
        }
    }

    // The window at the layout's width in the theme, on the home screen.
    void prepare(Layout layout, bool dark)
    {
        zuvo::testing::failOnQmlWarnings();
        const ZuvoTheme::Mode mode = dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light;
        if (ZuvoTheme::instance()->mode() != mode) {
            ZuvoTheme::instance()->setMode(mode);
            QTest::qWait(ZuvoTheme::transitionMs + 50);
        }
        const QSize size(layout == Wide ? 1600 : 960, 900);
        if (m_window->size() != size)
            m_window->resize(size);
        goHome();
        QTRY_VERIFY(shownNamed(root(),
                               layout == Wide ? QStringLiteral("desktopScaffold")
                                              : QStringLiteral("compactLayout")));
    }

    // Sheets, dialogs and menus closed, pushed pages popped.
    void goHome()
    {
        zuvo::SnackBar::of(root())->clear();
        m_opened.clear();
        // Pages first: a page may bring back the sheet it was opened from.
        QQuickItem *navigator = findItem(m_window, QStringLiteral("navigator"));
        QVERIFY(navigator);
        QQmlExpression pop(qmlContext(navigator), navigator,
                           QStringLiteral("if (depth > 1) pop(null, StackView.Immediate)"));
        pop.evaluate();
        QVERIFY2(!pop.hasError(), qPrintable(pop.error().toString()));
        QTRY_COMPARE(navigator->property("depth").toInt(), 1);
        QTest::qWait(0);
        const auto closePopups = [this] {
            for (QObject *popup : openPopups(m_window))
                QMetaObject::invokeMethod(popup, "close");
            QTRY_VERIFY2(openPopups(m_window).isEmpty(),
                         qPrintable(describe(openPopups(m_window))));
        };
        closePopups();
        // A notice of a message elsewhere lies over the top right corner
        // for a few seconds; a person closes it.
        if (QQuickItem *close = shownNamed(root(), QStringLiteral("bannerClose"))) {
            zuvo::testing::clickItem(close);
            QTRY_VERIFY(!shownNamed(root(), QStringLiteral("bannerClose")));
        }
        if (QObject *dialog = fileDialog()) {
            QMetaObject::invokeMethod(dialog, "reject");
            QTRY_VERIFY(!fileDialog());
        }
        // A call a row joined ends as a person ends it, once no sheet
        // covers the bar.
        for (const QString &end :
             { QStringLiteral("voiceBarLeave"), QStringLiteral("voiceBarClose") }) {
            if (QQuickItem *button = shownNamed(root(), end)) {
                zuvo::testing::clickItem(button);
                QTRY_VERIFY(!shownNamed(root(), end));
            }
        }
        closePopups();
    }

    // Transitions of what just opened finish: popups fully open, no page
    // moving in, and a frame drawn with the result.
    void settle()
    {
        QQuickItem *navigator = findItem(m_window, QStringLiteral("navigator"));
        const auto still = [&] {
            if (navigator && navigator->property("busy").toBool())
                return false;
            for (QObject *popup : openPopups(m_window)) {
                if (!popup->property("opened").toBool())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(still(), 3000);
        QTest::qWait(20);
    }

    QString substitute(QString text) const
    {
        text.replace(QStringLiteral("{dm}"), m_session->demo().world().peerChannelId);
        static const QRegularExpression placeholder(
            QStringLiteral(R"(\{(space|channel):([^}]+)\})"));
        for (QRegularExpressionMatch match = placeholder.match(text); match.hasMatch();
             match = placeholder.match(text)) {
            const QString what = match.captured(2);
            const QString id = match.captured(1) == QLatin1String("space")
                ? zuvo::testing::spaceNamed(m_session->state(), what)
                : m_session->channelNamed(what.toUtf8().constData());
            if (id.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("no demo item ") + match.captured(0)),
                             __FILE__, __LINE__);
            text.replace(match.capturedStart(), match.capturedLength(),
                         id.isEmpty() ? QStringLiteral("?") : id);
        }
        return text;
    }

    // What is wrong with the rows of the shown chat from the demo account's
    // newest `own` messages down to the newest; empty when all is well.
    QString rowFault(int own) const
    {
        QQuickItem *timeline = shownNamed(root(), QStringLiteral("chatTimeline"));
        if (!timeline)
            return QStringLiteral("no chat shown");
        auto *model = qobject_cast<zuvo::ChatTimelineModel *>(
            timeline->property("model").value<QObject *>());
        if (!model)
            return QStringLiteral("no timeline");
        const QString self = m_session->demo().world().selfId;
        const QRectF view
            = timeline->mapRectToScene(QRectF(0, 0, timeline->width(), timeline->height()));
        QRectF newer;
        int counted = 0;
        for (int i = 0; counted < own; ++i) {
            if (i >= model->rowCount())
                return QStringLiteral("fewer than %1 own messages").arg(own);
            const zuvo::StoatMessage &message = model->messages().at(i);
            if (message.authorId() == self)
                ++counted;
            if (message.pending() || message.failed())
                return QStringLiteral("message %1 is not sent").arg(i);
            QQuickItem *row = nullptr;
            const auto find = [&](auto &&self, QQuickItem *item) -> void {
                if (item->property("messageId").toString() == message.id()
                    && item->property("grouped").isValid())
                    row = item;
                for (QQuickItem *child : item->childItems())
                    if (!row)
                        self(self, child);
            };
            find(find, timeline);
            if (!row || !row->isVisible() || row->height() <= 0)
                return QStringLiteral("row %1 is not shown").arg(i);
            if (!qFuzzyCompare(row->width(), timeline->width()))
                return QStringLiteral("row %1 is %2 wide in a list %3 wide")
                    .arg(i)
                    .arg(row->width())
                    .arg(timeline->width());
            const QRectF placed = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            if (i == 0 && std::abs(placed.bottom() - view.bottom()) > 1)
                return QStringLiteral("the newest row ends at %1, the list at %2")
                    .arg(placed.bottom())
                    .arg(view.bottom());
            if (i > 0 && placed.bottom() > newer.top() + 0.5)
                return QStringLiteral("row %1 overlaps the row below it").arg(i);
            newer = placed;
        }
        return {};
    }

    // What is wrong with the shown chat's own rows holding those texts, sent
    // in that order: each must sit above the next, and the server must have
    // numbered them in that order too.
    QString orderFault(const QStringList &texts) const
    {
        QQuickItem *timeline = shownNamed(root(), QStringLiteral("chatTimeline"));
        auto *model = timeline ? qobject_cast<zuvo::ChatTimelineModel *>(
                          timeline->property("model").value<QObject *>())
                               : nullptr;
        if (!model)
            return QStringLiteral("no timeline");
        QList<int> rows;
        for (const QString &text : texts) {
            int found = -1;
            for (int i = 0; i < model->rowCount() && found < 0; ++i) {
                if (model->messages().at(i).content() == text)
                    found = i;
            }
            if (found < 0)
                return QStringLiteral("no row says ") + text;
            rows.append(found);
        }
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const zuvo::StoatMessage &earlier = model->messages().at(rows.at(i - 1));
            const zuvo::StoatMessage &later = model->messages().at(rows.at(i));
            if (rows.at(i) >= rows.at(i - 1))
                return QStringLiteral("%1 is shown above %2")
                    .arg(later.content(), earlier.content());
            if (later.id() < earlier.id())
                return QStringLiteral("%1 was numbered before %2")
                    .arg(later.content(), earlier.content());
        }
        return {};
    }

    // Whether the newest message of the shown chat is someone else's.
    bool newestFromOthers() const
    {
        QQuickItem *timeline = shownNamed(root(), QStringLiteral("chatTimeline"));
        auto *model = timeline ? qobject_cast<zuvo::ChatTimelineModel *>(
                          timeline->property("model").value<QObject *>())
                               : nullptr;
        return model && model->rowCount() > 0
            && model->messages().at(0).authorId() != m_session->demo().world().selfId;
    }

    void typeInto(const QString &name, const QString &text)
    {
        QTRY_VERIFY2(shownNamed(root(), name), qPrintable(QStringLiteral("no shown item ") + name));
        settle();
        QQuickItem *field = shownNamed(root(), name);
        QVERIFY2(field, qPrintable(name));
        QVERIFY(zuvo::testing::clickItem(field));
        // The field's own input takes the keys.
        QQuickItem *input = field;
        for (QQuickItem *child : field->findChildren<QQuickItem *>()) {
            if (child->inherits("QQuickTextInput") || child->inherits("QQuickTextEdit")) {
                input = child;
                break;
            }
        }
        input->forceActiveFocus();
        // Latin text key by key; other text as an input method commits it.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x7f;
        if (latin) {
            for (const QChar c : text)
                QTest::keyClick(m_window, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(m_window->focusObject(), &commit);
        }
    }

    void run(const QString &step)
    {
        const qsizetype space = step.indexOf(QLatin1Char(' '));
        const QString verb = step.left(space);
        const QString argument = substitute(step.mid(space + 1));
        if (verb == QLatin1String("click") || verb == QLatin1String("menu")) {
            QTRY_VERIFY2(shownNamed(root(), argument),
                         qPrintable(QStringLiteral("no shown item ") + argument));
            settle();
            QQuickItem *item = shownNamed(root(), argument);
            QVERIFY2(item, qPrintable(argument));
            bringIntoView(item);
            const QPoint centre
                = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            QTest::mouseClick(m_window,
                              verb == QLatin1String("menu") ? Qt::RightButton : Qt::LeftButton, {},
                              centre);
        } else if (verb == QLatin1String("menutext")) {
            QTRY_VERIFY2(shownText(root(), argument),
                         qPrintable(QStringLiteral("no shown text ") + argument));
            settle();
            QQuickItem *item = shownText(root(), argument);
            bringIntoView(item);
            QTest::mouseClick(
                m_window, Qt::RightButton, {},
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        } else if (verb == QLatin1String("tap")) {
            QTRY_VERIFY2(shownText(root(), argument),
                         qPrintable(QStringLiteral("no shown text ") + argument));
            settle();
            QQuickItem *item = shownText(root(), argument);
            QVERIFY2(item, qPrintable(argument));
            bringIntoView(item);
            QVERIFY(zuvo::testing::clickItem(item));
        } else if (verb == QLatin1String("type")) {
            const qsizetype gap = argument.indexOf(QLatin1Char(' '));
            typeInto(argument.left(gap), argument.mid(gap + 1));
        } else if (verb == QLatin1String("key")) {
            const int key = QKeySequence::fromString(argument)[0].key();
            QTest::keyClick(m_window, Qt::Key(key));
        } else if (verb == QLatin1String("rows")) {
            QTRY_COMPARE(rowFault(argument.toInt()), QString());
        } else if (verb == QLatin1String("order")) {
            QTRY_COMPARE(orderFault(argument.split(QLatin1Char('|'))), QString());
        } else if (verb == QLatin1String("filled")) {
            QTRY_VERIFY2(shownNamed(root(), argument),
                         qPrintable(QStringLiteral("no shown item ") + argument));
            QTRY_VERIFY2(!shownNamed(root(), argument)->property("text").toString().isEmpty(),
                         qPrintable(argument + QStringLiteral(" is empty")));
        } else if (verb == QLatin1String("hold")) {
            QTRY_VERIFY2(shownNamed(root(), argument),
                         qPrintable(QStringLiteral("no shown item ") + argument));
            settle();
            QQuickItem *item = shownNamed(root(), argument);
            bringIntoView(item);
            const QPoint centre
                = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            QTest::mousePress(m_window, Qt::LeftButton, {}, centre);
            QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, centre);
        } else if (verb == QLatin1String("scrollup")) {
            QQuickItem *timeline = shownNamed(root(), QStringLiteral("chatTimeline"));
            QVERIFY2(timeline, "no chat shown");
            // The mouse wheel, as a person scrolls.
            const QPointF centre
                = timeline->mapToScene(QPointF(timeline->width() / 2, timeline->height() / 2));
            // What comes into view may still be loading (a link's preview).
            const auto shown = [&] {
                return QTest::qWaitFor([&] { return shownText(root(), argument) != nullptr; }, 300);
            };
            for (int turn = 0; !shown() && turn < 60; ++turn) {
                QWheelEvent wheel(centre, m_window->mapToGlobal(centre), QPoint(),
                                  QPoint(0, 3 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(m_window, &wheel);
                QTRY_VERIFY(!timeline->property("moving").toBool());
            }
            QVERIFY2(shownText(root(), argument),
                     qPrintable(QStringLiteral("no shown text ") + argument));
        } else if (verb == QLatin1String("absent")) {
            settle();
            QVERIFY2(!shownNamed(root(), argument),
                     qPrintable(argument + QStringLiteral(" shown")));
        } else if (verb == QLatin1String("answered")) {
            QTRY_VERIFY_WITH_TIMEOUT(newestFromOthers(), 10000);
        } else if (verb == QLatin1String("sees")) {
            QTRY_VERIFY2(shownText(root(), argument),
                         qPrintable(QStringLiteral("no shown text ") + argument));
        } else if (verb == QLatin1String("opened")) {
            QTRY_VERIFY2(
                std::any_of(m_opened.cbegin(), m_opened.cend(),
                            [&](const QUrl &url) { return url.toString().contains(argument); }),
                qPrintable(QStringLiteral("no link with ") + argument
                           + QStringLiteral(" opened; opened: ")
                           + QUrl::toStringList(m_opened).join(QLatin1Char(' '))));
        } else if (verb == QLatin1String("wait")) {
            QTRY_VERIFY2(shownNamed(root(), argument),
                         qPrintable(QStringLiteral("no shown item ") + argument));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
        }
    }

    QList<QUrl> m_opened; // links handed to the system since the row began
    SafeStorage m_storage = SafeStorage::inMemory();
    std::unique_ptr<DemoSession> m_session;
    std::unique_ptr<ComplianceService> m_compliance;
    std::unique_ptr<QmlHarness> m_harness;
    QQuickWindow *m_window = nullptr;
    QString m_pictures;
    bool m_quickQr = false;
};

QTEST_MAIN(TestWalk)
#include "tst_walk.moc"
