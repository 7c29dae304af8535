/*
 * Edits the permissions of one role, found by server id and role id in the session's state. A
 * change of session, target or server list runs refresh(), which loads the saved value into the
 * switches only while there is no draft. The first setSwitch() starts the draft, and saving sends
 * whatever the switches model holds.
 */
#include "features/admin/role_permissions_state.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

RolePermissionsState::RolePermissionsState(QObject *parent)
    : QObject(parent), m_switches(new RoleSwitchModel(this))
{ }

void RolePermissionsState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    // Without this, changes in the old session's servers would still call refresh().
    if (m_session)
        m_session->derived()->disconnect(this);
    m_session = session;
    if (session)
        connect(session->derived(), &DerivedState::serversChanged, this,
                &RolePermissionsState::refresh);
    emit sessionChanged();
    refresh();
}

void RolePermissionsState::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    emit targetChanged();
    refresh();
}

void RolePermissionsState::setRoleId(const QString &roleId)
{
    if (roleId == m_roleId)
        return;
    m_roleId = roleId;
    emit targetChanged();
    refresh();
}

void RolePermissionsState::refresh()
{
    const StoatServer *space
        = m_session ? m_session->derived()->servers().find(m_serverId) : nullptr;
    const StoatRole *role = space ? space->roles().find(m_roleId) : nullptr;
    // A missing session, server or role all end here as not found; the title and the switches then
    // keep their last values.
    m_found = role != nullptr;
    if (role) {
        m_title = role->name() + QStringLiteral(" · 权限");
        if (!m_draft)
            m_switches->setValue(
                PermissionBits::fromDecimal(role->permissions()).value_or(PermissionBits()));
    }
    emit snapshotRead();
}

void RolePermissionsState::setSwitch(int bit, bool on)
{
    if (bit < 0)
        return;
    const PermissionBits mask = PermissionBits::bit(bit);
    // Starts from the whole value shown, so bits without a switch carry over: turning on 22 with
    // 20 and 40 set gives 20, 22 and 40.
    m_draft = on ? (m_switches->value() | mask) : (m_switches->value() & ~mask);
    m_switches->setValue(*m_draft);
}

void RolePermissionsState::save()
{
    if (!m_saving)
        fireAndForget(saveTask(), QStringLiteral("[admin] "));
}

QCoro::Task<void> RolePermissionsState::saveTask()
{
    if (!m_session || m_saving || !m_found)
        co_return;
    QPointer<RolePermissionsState> self(this);
    QPointer<AppState> session = m_session;
    setSaving(true);
    bool done = true;
    try {
        co_await session->stoatClient()->editRole(
            m_serverId, m_roleId, RoleChanges { .permissions = m_switches->value() });
        // If the session is gone by now the reload is skipped, and the edit still counts as done.
        if (session)
            co_await session->auth()->refreshReady();
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    if (done) {
        // m_saving stays true after success, so further saves are ignored; only a failure allows
        // another try.
        emit saved();
        co_return;
    }
    setSaving(false);
    emit notice(QStringLiteral("保存失败，请重试"));
}

void RolePermissionsState::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace zuvo
