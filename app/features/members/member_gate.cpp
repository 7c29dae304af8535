/*
 * Decides which moderation actions to offer by combining role rank with permission bits. The
 * constructor fixes the actor's side once; actionsOn tests rank before any bit, and mayManage
 * reduces its result to a yes or no.
 */
#include "features/members/member_gate.h"

#include "core/permissions/channel_permissions.h"
#include "core/permissions/permission_bit.h"

namespace zuvo {

bool outranks(bool actorIsOwner, std::optional<qint64> actorRank, std::optional<qint64> memberRank)
{
    if (actorIsOwner)
        return true;
    if (!actorRank)
        return false;
    if (!memberRank)
        return true;
    // Rank 2 outranks rank 5, but 5 does not outrank 5.
    return *actorRank < *memberRank;
}

// The arguments are moved first, so later initialisers read the members and rely on their
// declaration order. An empty actor id never counts as the owner.
MemberGate::MemberGate(StoatServer space, QString actorId, const std::optional<StoatMember> &actor,
                       ChannelPermissionSet actorPermissions)
    : m_space(std::move(space)),
      m_actorId(std::move(actorId)),
      m_owner(!m_actorId.isEmpty() && m_actorId == m_space.ownerId()),
      m_actorRank(topRoleRank(m_space, actor)),
      m_permissions(std::move(actorPermissions))
{ }

MemberActions MemberGate::actionsOn(const std::optional<StoatMember> &member) const
{
    if (!outranks(m_owner, m_actorRank, topRoleRank(m_space, member)))
        return {};
    MemberActions actions;
    actions.nickname = allowed(PermissionBit::ManageNicknames);
    actions.roles = allowed(PermissionBit::AssignRoles) && !m_space.roles().isEmpty();
    actions.timeout = allowed(PermissionBit::TimeoutMembers);
    actions.kick = allowed(PermissionBit::KickMembers);
    actions.ban = allowed(PermissionBit::BanMembers);
    return actions;
}

bool MemberGate::mayManage(const QString &userId, const std::optional<StoatMember> &member) const
{
    // Needed before the rank test, which knows no ids: an owner without a role would otherwise be
    // outranked.
    if (userId == m_actorId || userId == m_space.ownerId())
        return false;
    const MemberActions actions = actionsOn(member);
    return actions.nickname || actions.roles || actions.timeout || actions.kick || actions.ban;
}

} // namespace zuvo
