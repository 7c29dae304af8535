#pragma once

#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/permissions/channel_permission_set.h"

#include <QString>
#include <optional>

namespace zuvo {

// Whether the acting user stands above the member in the space's roles: the
// owner always does; without a role nobody is outranked; a member without
// a role is outranked by anyone with one; else only a smaller rank number
// (a higher role) outranks, equal ranks do not.
bool outranks(bool actorIsOwner, std::optional<qint64> actorRank, std::optional<qint64> memberRank);

// What the moderation sheet offers for one member.
struct MemberActions
{
    bool nickname = false;
    bool roles = false;
    bool timeout = false;
    bool kick = false;
    bool ban = false;
};

// Who may moderate whom in one space: the acting user's ownership, top
// role and permission bits, taken once and asked per member. The server
// decides finally; this only chooses what is offered.
class MemberGate
{
public:
    MemberGate(StoatServer space, QString actorId, const std::optional<StoatMember> &actor,
               ChannelPermissionSet actorPermissions);

    bool actorIsOwner() const { return m_owner; }
    std::optional<qint64> actorRank() const { return m_actorRank; }

    // Each action needs outranking and the owner or its bit; role
    // assignment also a space with roles.
    MemberActions actionsOn(const std::optional<StoatMember> &member) const;
    // Whether the member's row opens the moderation sheet: never for the
    // acting user or the owner; else outranking and at least one action.
    bool mayManage(const QString &userId, const std::optional<StoatMember> &member) const;

private:
    bool allowed(int bit) const { return m_owner || m_permissions.allows(bit); }

    StoatServer m_space;
    QString m_actorId;
    bool m_owner;
    std::optional<qint64> m_actorRank;
    ChannelPermissionSet m_permissions;
};

} // namespace zuvo
