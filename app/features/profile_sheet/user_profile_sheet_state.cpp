/*
 * Backs the profile sheet by keeping copies of three facts about one user: their data, whether
 * they are the signed-in user, and whether they are blocked. Each has a refresh method that
 * recomputes it from the session and emits only on a real change; controller signals, a new
 * session and a new user id all lead there. Blocking and unblocking run as coroutines guarded by
 * m_busy and ask the sheet to close when they succeed.
 */
#include "features/profile_sheet/user_profile_sheet_state.h"

#include "core/widgets/avatar_look.h"
#include "core/widgets/dialog_runner.h"
#include "core/widgets/snack_bar.h"
#include "features/reports/report_sheet.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

namespace zuvo {

UserProfileSheetState::UserProfileSheetState(QObject *parent) : QObject(parent) { }

void UserProfileSheetState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    // Runs before sessionChanged, so handlers of that signal already find values of the new
    // session.
    rewire();
    emit sessionChanged();
}

void UserProfileSheetState::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    emit userIdChanged();
    refreshUser();
    refreshSelf();
    refreshBlocked();
}

void UserProfileSheetState::rewire()
{
    // The senders are the session's controllers, not the session itself, so the handles are kept
    // to cut exactly these connections.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_session) {
        m_connections = {
            connect(m_session->derived(), &DerivedState::allUsersChanged, this,
                    &UserProfileSheetState::refreshUser),
            connect(m_session->auth(), &AuthController::stateChanged, this,
                    &UserProfileSheetState::refreshSelf),
            connect(m_session->friends(), &FriendsController::stateChanged, this,
                    &UserProfileSheetState::refreshBlocked),
        };
    }
    // The new session may already hold data and would send no signal for it, so everything is read
    // once now.
    refreshUser();
    refreshSelf();
    refreshBlocked();
}

void UserProfileSheetState::refreshUser()
{
    const StoatUser *found = m_session ? m_session->derived()->allUsers().find(m_userId) : nullptr;
    // Copied out of the collection, so m_user does not depend on an entry that may later be
    // replaced.
    std::optional<StoatUser> user = found ? std::optional<StoatUser>(*found) : std::nullopt;
    // The order matters: equal has_value() comes first, so *m_user is read only when both are set.
    // Two empty values count as the same.
    const bool same = user.has_value() == m_user.has_value() && (!user || user->isSameAs(*m_user));
    if (same)
        return;
    m_user = std::move(user);
    emit userChanged();
}

void UserProfileSheetState::refreshSelf()
{
    // The conditional yields a temporary copy, which the const reference keeps alive until the
    // function ends.
    const std::optional<StoatUser> &self
        = m_session ? m_session->auth()->state().user() : std::optional<StoatUser>();
    // Signed out, or without a session, nobody counts as oneself, even with an empty m_userId.
    const bool isSelf = self && self->id() == m_userId;
    if (isSelf == m_isSelf)
        return;
    m_isSelf = isSelf;
    emit selfChanged();
}

void UserProfileSheetState::refreshBlocked()
{
    const bool blocked
        = m_session && relationships::isBlocking(m_session->friends()->relationship(m_userId));
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    emit blockedChanged();
}

void UserProfileSheetState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString UserProfileSheetState::labelFor(const std::optional<StoatUser> &user)
{
    // The dereference below relies on hasPresence() being false for an empty user.
    if (!AvatarLook::hasPresence(user))
        return QStringLiteral("离线");
    const QString presence = user->presence().value_or(QString());
    if (presence == QStringLiteral("Idle"))
        return QStringLiteral("离开");
    if (presence == QStringLiteral("Busy"))
        return QStringLiteral("勿扰");
    // Any other value, a missing one included, reads as online, because offline was settled above.
    return QStringLiteral("在线");
}

void UserProfileSheetState::notify(const QString &text)
{
    if (SnackBar *bar = SnackBar::of(this))
        bar->show(text);
}

void UserProfileSheetState::copyId()
{
    QGuiApplication::clipboard()->setText(m_userId);
    notify(QStringLiteral("已复制用户 ID"));
}

void UserProfileSheetState::block(QQuickItem *context)
{
    // m_busy is shared by both operations, so blocking and unblocking cannot run at the same time.
    if (!m_session || m_busy)
        return;
    fireAndForget(blockTask(context), QStringLiteral("[profile] "));
}

void UserProfileSheetState::unblock()
{
    if (!m_session || m_busy)
        return;
    fireAndForget(unblockTask(), QStringLiteral("[profile] "));
}

void UserProfileSheetState::report(QQuickItem *context)
{
    if (!m_session)
        return;
    // The report can be opened before the user is loaded; the name is then empty and the id still
    // says who is meant.
    const QString name = m_user ? m_user->username() : QString();
    fireAndForget(showReportSheet(context, m_session, name, m_userId, QStringLiteral("user")),
                  QStringLiteral("[profile] "));
}

QCoro::Task<void> UserProfileSheetState::blockTask(QPointer<QQuickItem> context)
{
    QPointer<UserProfileSheetState> self(this);
    // Notices go to this sheet's window even when it closes meanwhile.
    QPointer<SnackBar> bar = SnackBar::of(this);
    // Set before the dialog opens, so a second tap cannot open another one; each path on which the
    // sheet survives must clear it.
    setBusy(true);
    const QVariant confirmed = co_await execDialog(
        context,
        QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/profile_sheet/BlockConfirmDialog.qml")), {});
    if (!self)
        co_return;
    // A dismissed dialog gives something other than true and counts as a refusal. The session is
    // checked again because it may have gone while the dialog was open.
    if (confirmed != QVariant(true) || !m_session) {
        setBusy(false);
        co_return;
    }
    const std::optional<QString> failure = co_await m_session->friends()->block(m_userId);
    if (!self)
        co_return;
    setBusy(false);
    // block() returns an error text or nothing, so the fallback here is the success message.
    if (bar)
        bar->show(failure.value_or(QStringLiteral("已屏蔽，其消息已隐藏，平台已收到举报")));
    // After a failure the sheet stays open for another try.
    if (!failure)
        emit closeRequested();
}

QCoro::Task<void> UserProfileSheetState::unblockTask()
{
    QPointer<UserProfileSheetState> self(this);
    // Looked up before the wait, as in blockTask(); no confirmation is asked for here.
    QPointer<SnackBar> bar = SnackBar::of(this);
    setBusy(true);
    const bool done = co_await m_session->friends()->unblock(m_userId);
    if (!self)
        co_return;
    setBusy(false);
    if (bar)
        bar->show(done ? QStringLiteral("已解除屏蔽") : QStringLiteral("操作失败，请重试"));
    if (done)
        emit closeRequested();
}

} // namespace zuvo
