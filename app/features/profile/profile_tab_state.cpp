/*
 * Presents the session's controllers to QML as one object: getters read the current value through
 * m_session, and setSession() forwards the controllers' change signals as signals that each cover
 * a group of properties. Setters hand the value to a controller and do not emit a property change
 * themselves; the view updates when the controller reports its new state. Operations whose outcome
 * the user should see run as static coroutines that hold a QPointer to this object and check it
 * after waiting. Without a session the getters return defaults and the setters do nothing.
 */
#include "features/profile/profile_tab_state.h"

#include "config/built_in_settings.h"
#include "core/app_version.h"
#include "core/platform/web_address.h"
#include "features/profile/profile_format.h"
#include "state/app_state.h"
#include "state/auth_controller.h"
#include "state/fire_and_forget.h"
#include "state/local/font_scale_controller.h"
#include "state/local/notification_settings_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrlQuery>
#include <exception>

namespace zuvo {

namespace {

// Returns a reference, so the case without a session needs an empty optional that outlives the
// call; hence the static one.
const std::optional<StoatUser> &userOf(const AppState *session)
{
    static const std::optional<StoatUser> none;
    return session ? session->auth()->state().user() : none;
}

} // namespace

ProfileTabState::ProfileTabState(QObject *parent) : QObject(parent) { }

AppState *ProfileTabState::session() const
{
    return m_session;
}

void ProfileTabState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session) {
        // One stateChanged stands for the whole group: userChanged makes QML read the id, name,
        // avatar, status and presence again.
        connect(session->auth(), &AuthController::stateChanged, this,
                &ProfileTabState::userChanged);
        connect(session->notificationSettings(), &NotificationSettingsController::stateChanged,
                this, &ProfileTabState::notificationsChanged);
        connect(session->themeMode(), &ThemeModeController::stateChanged, this,
                &ProfileTabState::themeModeChanged);
        connect(session->fontScale(), &FontScaleController::stateChanged, this,
                &ProfileTabState::fontScaleChanged);
        // A version text that has been loaded is kept across sessions. If loading gave nothing,
        // the next session set here tries again.
        if (m_versionText.isEmpty())
            loadVersion(this);
    }
    // The getters read through m_session, so a new session, or none, can change every group at
    // once. These come last so that handlers already see the new session.
    Q_EMIT sessionChanged();
    Q_EMIT userChanged();
    Q_EMIT notificationsChanged();
    Q_EMIT themeModeChanged();
    Q_EMIT fontScaleChanged();
}

bool ProfileTabState::hasUser() const
{
    return userOf(m_session).has_value();
}

QString ProfileTabState::userId() const
{
    const auto &user = userOf(m_session);
    return user ? user->id() : QString();
}

QString ProfileTabState::username() const
{
    const auto &user = userOf(m_session);
    return user ? user->username() : QString();
}

QString ProfileTabState::avatarId() const
{
    const auto &user = userOf(m_session);
    // A missing user and a user without an avatar both read as an empty string; hasUser() tells
    // them apart.
    return user ? user->avatarId().value_or(QString()) : QString();
}

QString ProfileTabState::statusText() const
{
    const auto &user = userOf(m_session);
    return user ? user->statusText().value_or(QString()) : QString();
}

QString ProfileTabState::presence() const
{
    const auto &user = userOf(m_session);
    return user ? user->presence().value_or(QString()) : QString();
}

QString ProfileTabState::presenceLabel() const
{
    const auto &user = userOf(m_session);
    // No user is passed on as no presence, which profile_format shows as "Online".
    return profile_format::selfPresenceLabel(user ? user->presence() : std::nullopt);
}

QColor ProfileTabState::presenceColor() const
{
    const auto &user = userOf(m_session);
    return profile_format::selfPresenceColor(user ? user->presence() : std::nullopt);
}

QString ProfileTabState::dndLabel() const
{
    if (!m_session)
        return profile_format::dndLabel(std::nullopt, std::nullopt);
    const NotificationSettings &settings = m_session->notificationSettings()->state();
    return profile_format::dndLabel(settings.dndStart(), settings.dndEnd());
}

int ProfileTabState::dndStart() const
{
    if (!m_session)
        return -1;
    const NotificationSettings &settings = m_session->notificationSettings()->state();
    // Both bounds must be set, as in dndLabel(). With a start of 1320 and no end, dndStart() and
    // dndEnd() both give -1 while the label reads "关闭".
    return settings.dndStart() && settings.dndEnd() ? *settings.dndStart() : -1;
}

int ProfileTabState::dndEnd() const
{
    if (!m_session)
        return -1;
    const NotificationSettings &settings = m_session->notificationSettings()->state();
    return settings.dndStart() && settings.dndEnd() ? *settings.dndEnd() : -1;
}

bool ProfileTabState::soundEnabled() const
{
    return m_session && m_session->notificationSettings()->state().soundEnabled();
}

ZuvoTheme::Mode ProfileTabState::themeMode() const
{
    // Dark is the mode shown until a session is set.
    return m_session ? m_session->themeMode()->state() : ZuvoTheme::Mode::Dark;
}

double ProfileTabState::fontScale() const
{
    return m_session ? m_session->fontScale()->state() : 1.0;
}

QString ProfileTabState::fontScaleLabel() const
{
    return profile_format::fontScaleLabel(fontScale());
}

QString ProfileTabState::instanceHost() const
{
    return m_session ? m_session->instanceConfig().host() : QString();
}

QString ProfileTabState::feedbackAddress() const
{
    return settings::feedbackAddress;
}

QString ProfileTabState::legalNotice() const
{
    return settings::legalRightsNotice.toString() + u'\n'
        + settings::legalRegistrationNumber.toString();
}

QVariantList ProfileTabState::presenceChoices()
{
    QVariantList rows;
    // PresenceChoice is a plain struct that QML cannot read, so each row becomes a map. The keys
    // are what the QML side looks up, so renaming one breaks its reader.
    for (const auto &choice : profile_format::presenceChoices()) {
        rows.append(QVariantMap { { QStringLiteral("value"), choice.value },
                                  { QStringLiteral("label"), choice.label },
                                  { QStringLiteral("color"), choice.color },
                                  { QStringLiteral("explanation"), choice.explanation } });
    }
    return rows;
}

QCoro::Task<void> ProfileTabState::loadVersion(QPointer<ProfileTabState> self)
{
    const QString version = co_await appVersion();
    // An empty version leaves the text as it was and emits nothing.
    if (!self || version.isEmpty())
        co_return;
    self->m_versionText = version;
    Q_EMIT self->versionTextChanged();
}

void ProfileTabState::refreshSelf()
{
    // The check belongs here because the task uses m_session before its first wait. The other
    // session operations follow the same pattern.
    if (m_session)
        refreshSelfTask(this);
}

QCoro::Task<void> ProfileTabState::refreshSelfTask(QPointer<ProfileTabState> self)
{
    const bool published = co_await self->m_session->auth()->refreshSelf();
    // Only a failure is announced; new user data reaches the view through userChanged.
    if (self && !published)
        Q_EMIT self->notice(QStringLiteral("个人资料加载失败，请检查网络后重试"));
}

void ProfileTabState::setPresence(const QString &value)
{
    if (m_session)
        setPresenceTask(this, value);
}

// The value is taken by copy, since the caller's string may be gone by the time the coroutine
// resumes.
QCoro::Task<void> ProfileTabState::setPresenceTask(QPointer<ProfileTabState> self, QString value)
{
    const std::optional<QString> error = co_await self->m_session->auth()->setPresence(value);
    if (self && error)
        Q_EMIT self->notice(*error);
}

void ProfileTabState::saveStatus(const QString &text)
{
    if (m_session)
        saveStatusTask(this, text);
}

QCoro::Task<void> ProfileTabState::saveStatusTask(QPointer<ProfileTabState> self, QString text)
{
    const bool saved = co_await self->m_session->auth()->setStatus(text);
    if (!self)
        co_return;
    // Emitted before the result is looked at, so whoever waits for the end of the save is released
    // on failure too; the notice then follows.
    Q_EMIT self->statusSaved();
    if (!saved)
        Q_EMIT self->notice(QStringLiteral("状态保存失败"));
}

void ProfileTabState::copyUserId()
{
    // Without a user the clipboard keeps its content instead of being overwritten with an empty
    // id.
    if (!hasUser())
        return;
    QGuiApplication::clipboard()->setText(userId());
    Q_EMIT notice(QStringLiteral("已复制到剪贴板"));
}

void ProfileTabState::setDnd(int start, int end)
{
    if (!m_session)
        return;
    // One negative bound is enough to switch the window off, so half a window is never stored.
    // Other values wrap at 1440 minutes, a full day: 1440 becomes 0 and 1500 becomes 60, which is
    // 01:00.
    const bool off = start < 0 || end < 0;
    fireAndForget(m_session->notificationSettings()->setDnd(
                      off ? std::nullopt : std::optional<int>(start % 1440),
                      off ? std::nullopt : std::optional<int>(end % 1440)),
                  QStringLiteral("do-not-disturb window not saved: "));
}

void ProfileTabState::setSoundEnabled(bool enabled)
{
    if (m_session)
        fireAndForget(m_session->notificationSettings()->setSoundEnabled(enabled),
                      QStringLiteral("notification sound not saved: "));
}

void ProfileTabState::setThemeMode(ZuvoTheme::Mode mode)
{
    if (m_session)
        m_session->themeMode()->setThemeMode(mode);
}

void ProfileTabState::setFontScale(double scale)
{
    if (m_session)
        m_session->fontScale()->setFontScale(scale);
}

void ProfileTabState::openLegal(const QString &path)
{
    const QUrl url = httpsPageUrl(instanceHost(), path);
    // The browser is asked only when the address is valid; an invalid address and a refused launch
    // give the same notice.
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        Q_EMIT notice(QStringLiteral("无法打开链接"));
}

void ProfileTabState::openFeedback()
{
    QUrl mail(QStringLiteral("mailto:") + feedbackAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("ZUVONelu意见反馈"));
    mail.setQuery(query);
    QDesktopServices::openUrl(mail); // a failure shows nothing
}

void ProfileTabState::deleteAccount()
{
    if (!m_session || m_deletingAccount)
        return;
    // Set and announced before the task starts, so a second call returns at the guard while the
    // deletion is running.
    m_deletingAccount = true;
    Q_EMIT deletingAccountChanged();
    deleteAccountTask(this);
}

QCoro::Task<void> ProfileTabState::deleteAccountTask(QPointer<ProfileTabState> self)
{
    // Doubles as the failure flag: still empty after the call means the account was deleted.
    QString failure;
    try {
        co_await self->m_session->auth()->deleteAccount();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        // An exception with an empty message would otherwise pass for a success below.
        if (failure.isEmpty())
            failure = QStringLiteral("未知错误");
    }
    if (!self)
        co_return;
    // The spinner ends with the call, whatever its outcome.
    self->m_deletingAccount = false;
    Q_EMIT self->deletingAccountChanged();
    if (!failure.isEmpty())
        Q_EMIT self->notice(QStringLiteral("注销失败：") + failure
                            + QStringLiteral("，请稍后重试"));
}

void ProfileTabState::logout()
{
    // Nothing waits for the sign-out here; the view follows through userChanged when the auth
    // state changes.
    if (m_session)
        fireAndForget(m_session->auth()->logout(), QStringLiteral("sign-out: "));
}

} // namespace zuvo
