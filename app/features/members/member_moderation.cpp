/*
 * Runs the moderation flows as coroutines, from the choice in the sheet through a dialog or picker
 * to a request and a notice. manage() starts manageTask(), which takes a MemberTarget, awaits the
 * sheet and branches on the string it returns; kick and ban first pass through confirmThen(). The
 * request methods need a session and hand their request to run(), which awaits it, reloads and
 * reports. This object and the context item can be destroyed during a co_await, so both are held
 * in QPointers and tested before further use.
 */
#include "features/members/member_moderation.h"

#include "core/widgets/dialog_runner.h"
#include "core/widgets/ios_sheet.h"
#include "features/profile_sheet/user_profile_sheet.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

namespace {

const QString logPrefix = QStringLiteral("[members] ");

// The file names are plain strings, so a renamed QML file or a changed resource path shows up only
// at run time.
QUrl viewUrl(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/members/") + QLatin1String(file));
}

} // namespace

MemberModeration::MemberModeration(QObject *parent) : QObject(parent) { }

void MemberModeration::setSession(AppState *session)
{
    if (session == m_session)
        return;
    // A flow that is already open keeps its target, but its request goes through whichever session
    // is set when it is sent.
    m_session = session;
    emit sessionChanged();
}

void MemberModeration::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    // Open flows are not redirected by this: their requests use the space id held in the target.
    m_serverId = serverId;
    emit serverIdChanged();
}

void MemberModeration::openProfile(QQuickItem *context, const QString &userId)
{
    if (m_session)
        fireAndForget(showUserProfileSheet(context, m_session, userId), logPrefix);
}

void MemberModeration::manage(QQuickItem *context, const QString &userId)
{
    fireAndForget(manageTask(context, userId), logPrefix);
}

std::optional<MemberTarget> MemberModeration::target(const QString &userId) const
{
    if (!m_session)
        return std::nullopt;
    // The same clock judges whether a timeout is still running here and sets the end of a new one
    // in timeOut().
    return MemberTarget::take(*m_session->derived(), m_serverId, userId, m_now());
}

// The parameters are taken by value because the coroutine outlives the call from manage(): its
// frame holds the copies, while a reference to the caller's id could dangle.
QCoro::Task<void> MemberModeration::manageTask(QPointer<QQuickItem> context, QString userId)
{
    QPointer<MemberModeration> self(this);
    const std::optional<MemberTarget> taken = target(userId);
    if (!taken)
        co_return;
    // Named first: GCC 12 mishandles a braced initialiser in a coroutine.
    QVariantMap sheetProperties;
    sheetProperties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(m_session));
    sheetProperties.insert(QStringLiteral("target"), QVariant::fromValue(*taken));
    // An invalid result becomes an empty string, which matches no branch below, so the flow ends
    // without a request.
    const QString choice = (co_await showIosSheet(context, viewUrl("MemberManageSheet.qml"),
                                                  std::move(sheetProperties)))
                               .toString();
    if (!self || !context)
        co_return;

    if (choice == QLatin1String("nickname")) {
        QVariantMap properties;
        properties.insert(QStringLiteral("nickname"), taken->nickname());
        const QVariant text
            = co_await execDialog(context, viewUrl("NicknameDialog.qml"), std::move(properties));
        // An empty string is still a valid QVariant, so a cleared name goes on to saveNickname(),
        // while an invalid result ends the flow.
        if (self && text.isValid())
            co_await saveNickname(*taken, text.toString());
    } else if (choice == QLatin1String("roles")) {
        QVariantMap properties;
        properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(m_session));
        properties.insert(QStringLiteral("target"), QVariant::fromValue(*taken));
        const QVariant saved
            = co_await showIosSheet(context, viewUrl("RoleAssignSheet.qml"), std::move(properties));
        // Unlike the other branches, this one sends no request itself; a result of true only leads
        // to the notice.
        if (self && saved == QVariant(true))
            emit notice(QStringLiteral("角色已更新"));
    } else if (choice == QLatin1String("timeout")) {
        // This is the state from when the sheet opened. A running timeout is lifted straight away,
        // with no picker or confirmation.
        if (taken->timedOut()) {
            co_await removeTimeout(*taken);
            co_return;
        }
        QVariantMap properties;
        properties.insert(QStringLiteral("name"), taken->name());
        const QVariant seconds = co_await showIosSheet(context, viewUrl("TimeoutPickerSheet.qml"),
                                                       std::move(properties));
        if (self && seconds.isValid())
            co_await timeOut(*taken, seconds.toInt());
    } else if (choice == QLatin1String("kick") || choice == QLatin1String("ban")) {
        co_await confirmThen(context, *taken, choice == QLatin1String("ban"));
    }
}

QCoro::Task<void> MemberModeration::confirmThen(QPointer<QQuickItem> context, MemberTarget target,
                                                bool banning)
{
    QPointer<MemberModeration> self(this);
    const QString name = target.name();
    QVariantMap properties;
    if (banning) {
        properties.insert(QStringLiteral("title"), QStringLiteral("封禁成员"));
        properties.insert(QStringLiteral("message"),
                          QStringLiteral("确定封禁 ") + name
                              + QStringLiteral(" 吗？对方将被移出空间且无法再次加入。"));
        properties.insert(QStringLiteral("confirmLabel"), QStringLiteral("封禁"));
    } else {
        properties.insert(QStringLiteral("title"), QStringLiteral("踢出成员"));
        properties.insert(QStringLiteral("message"),
                          QStringLiteral("确定将 ") + name
                              + QStringLiteral(" 踢出空间吗？对方可通过邀请重新加入。"));
        properties.insert(QStringLiteral("confirmLabel"), QStringLiteral("踢出"));
    }
    const QVariant confirmed
        = co_await execDialog(context, viewUrl("ConfirmMemberDialog.qml"), std::move(properties));
    // An invalid or false result ends the flow before any request is made.
    if (!self || confirmed != QVariant(true))
        co_return;
    // Not a conditional inside co_await: GCC 12 miscompiles it.
    if (banning)
        co_await ban(std::move(target));
    else
        co_await kick(std::move(target));
}

QCoro::Task<void> MemberModeration::saveNickname(MemberTarget target, QString text)
{
    if (!m_session)
        co_return;
    // Input of only spaces becomes empty here, and the success text follows the trimmed value.
    const QString nickname = text.trimmed();
    const QString success
        = nickname.isEmpty() ? QStringLiteral("已恢复用户名") : QStringLiteral("昵称已更新");
    co_await run(m_session->stoatClient()->editMemberNickname(target.space().id(), target.userId(),
                                                              nickname),
                 success);
}

QCoro::Task<void> MemberModeration::timeOut(MemberTarget target, int seconds)
{
    if (!m_session)
        co_return;
    // Measured from the choice, not from when the picker opened.
    const QDateTime end = m_now().addSecs(seconds);
    co_await run(
        m_session->stoatClient()->editMemberTimeout(target.space().id(), target.userId(), end),
        QStringLiteral("已禁言 ") + target.name());
}

QCoro::Task<void> MemberModeration::removeTimeout(MemberTarget target)
{
    if (!m_session)
        co_return;
    // Lifting a timeout is the same call as setting one, with no end time given.
    co_await run(m_session->stoatClient()->editMemberTimeout(target.space().id(), target.userId(),
                                                             std::nullopt),
                 QStringLiteral("已解除 ") + target.name() + QStringLiteral(" 的禁言"));
}

QCoro::Task<void> MemberModeration::kick(MemberTarget target)
{
    if (!m_session)
        co_return;
    co_await run(m_session->stoatClient()->kickMember(target.space().id(), target.userId()),
                 QStringLiteral("已踢出 ") + target.name());
}

QCoro::Task<void> MemberModeration::ban(MemberTarget target)
{
    if (!m_session)
        co_return;
    co_await run(m_session->stoatClient()->banMember(target.space().id(), target.userId()),
                 QStringLiteral("已封禁 ") + target.name());
}

QCoro::Task<void> MemberModeration::run(QCoro::Task<void> request, QString successText)
{
    QPointer<MemberModeration> self(this);
    // Held in the coroutine because m_session cannot be read once this object is gone. The reload
    // still runs in that case, as long as the session exists.
    QPointer<AppState> session = m_session;
    bool done = true;
    try {
        co_await std::move(request);
        if (session)
            co_await session->auth()->refreshReady();
    } catch (...) {
        // A throw from either the request or the reload leads to the failure text, and neither
        // reaches the callers.
        done = false;
    }
    if (self)
        emit notice(done ? successText : QStringLiteral("操作失败，请重试"));
}

} // namespace zuvo
