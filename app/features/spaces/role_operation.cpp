/*
 * Runs one role request at a time and reports how it ended. Each public start checks its input,
 * claims the operation with begin() and launches a coroutine, which hands the outcome and a notice
 * to end(). After a successful request the coroutine waits for refreshReady() before it emits
 * changed(), so listeners run once the refresh is over. Results are dropped when the object is
 * destroyed in the meantime.
 */
#include "features/spaces/role_operation.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

RoleOperation::RoleOperation(QObject *parent) : BusyOperation(parent) { }

std::optional<qint64> RoleOperation::rankOf(const QString &text)
{
    bool ok = false;
    // Spaces around the number are allowed: " 5 " gives 5. An empty text, "5a" or a number beyond
    // 64 bits gives no value.
    const qint64 rank = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(rank) : std::nullopt;
}

bool RoleOperation::createRole(const QString &spaceId, const QString &name, const QString &colour,
                               const QString &rankText)
{
    const QString trimmed = name.trimmed();
    // The name is tested before begin(), so an empty one cannot claim the operation without a task
    // that would later end it.
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(createRoleTask(spaceId, trimmed, colour.trimmed(), rankOf(rankText)));
    return true;
}

QCoro::Task<void> RoleOperation::createRoleTask(QString spaceId, QString name, QString colour,
                                                std::optional<qint64> rank)
{
    QPointer<RoleOperation> self(this);
    // Guarded separately from this object: once the role exists, the colour and the refresh need
    // only the session, and still go ahead when the object is gone.
    QPointer<AppState> session = m_session;
    std::optional<StoatRole> role;
    try {
        role = co_await session->stoatClient()->createRole(spaceId, name, rank);
    } catch (...) { }
    // The one outcome reported as not accepted. No role came back, so there is nothing to colour
    // or refresh.
    if (!role) {
        if (self)
            end(false, QStringLiteral("创建失败，请重试"));
        co_return;
    }
    bool colourFailed = false;
    if (!colour.isEmpty() && session) {
        // Has its own try block, so that a refused colour is remembered for the notice and does
        // not undo the success of the creation.
        try {
            RoleChanges changes;
            changes.colour = colour;
            co_await session->stoatClient()->editRole(spaceId, role->id(), changes);
        } catch (...) {
            colourFailed = true;
        }
    }
    // Runs whether or not the colour was accepted, since the new role has to be fetched either
    // way.
    if (session)
        co_await session->auth()->refreshReady();
    if (!self)
        co_return;
    emit changed();
    end(true,
        colourFailed ? QStringLiteral("角色已创建，但颜色设置失败")
                     : QStringLiteral("角色「%1」已创建").arg(name));
}

bool RoleOperation::editRole(const QString &spaceId, const QString &roleId, const QString &name,
                             const QString &colour, const QString &rankText)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(editRoleTask(spaceId, roleId, trimmed, colour.trimmed(), rankOf(rankText)));
    return true;
}

QCoro::Task<void> RoleOperation::editRoleTask(QString spaceId, QString roleId, QString name,
                                              QString colour, std::optional<qint64> rank)
{
    QPointer<RoleOperation> self(this);
    AppState *session = m_session;
    bool failed = false;
    try {
        RoleChanges changes;
        changes.name = name;
        // The colour is set only when there is one to send, so an empty field is not sent as an
        // empty colour.
        if (!colour.isEmpty())
            changes.colour = colour;
        changes.rank = rank;
        co_await session->stoatClient()->editRole(spaceId, roleId, changes);
        // Awaited after the edit has been answered, so the refresh asks for data that can already
        // contain the change.
        co_await session->auth()->refreshReady();
    } catch (...) {
        failed = true;
    }
    // end() and changed() belong to this object, so the guard comes before both the failure and
    // the success branch.
    if (!self)
        co_return;
    if (failed) {
        end(false, QStringLiteral("更新失败，请重试"));
        co_return;
    }
    emit changed();
    end(true, QStringLiteral("角色已更新"));
}

bool RoleOperation::deleteRole(const QString &spaceId, const QString &roleId, const QString &name)
{
    // There is no input to check here, so begin() alone decides whether the deletion starts.
    if (!begin())
        return false;
    fireAndForget(deleteRoleTask(spaceId, roleId, name));
    return true;
}

QCoro::Task<void> RoleOperation::deleteRoleTask(QString spaceId, QString roleId, QString name)
{
    QPointer<RoleOperation> self(this);
    AppState *session = m_session;
    bool failed = false;
    try {
        co_await session->stoatClient()->deleteRole(spaceId, roleId);
        co_await session->auth()->refreshReady();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        end(false, QStringLiteral("删除失败，请重试"));
        co_return;
    }
    // As in the other two tasks, changed() is emitted on success only and before end(), so
    // listeners are told of the new roles before the operation is reported as finished.
    emit changed();
    end(true, QStringLiteral("角色「%1」已删除").arg(name));
}

} // namespace zuvo
