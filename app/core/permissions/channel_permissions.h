#pragma once

#include "core/models/stoat_channel.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/permissions/channel_permission_set.h"

#include <QString>
#include <optional>

namespace zuvo {

// The member's permissions in the space. The owner (a non-empty user id equal
// to the space's owner) holds every bit 0 to 52; a space without default
// permissions gives the unknown set; otherwise the default permissions OR the
// permissions of each of the member's roles that the space has.
ChannelPermissionSet resolveServerPermissions(const QString &userId,
                                              const std::optional<StoatMember> &member,
                                              const StoatServer &space);

// The member's permissions in one channel of the space: the space
// permissions (an unknown set is returned as it is), then the channel's
// default override, then the overrides of the member's roles from the lowest
// role to the highest, so the highest role wins. The owner keeps every bit:
// overrides never apply to them.
ChannelPermissionSet resolveChannelPermissions(const StoatChannel &channel, const QString &userId,
                                               const std::optional<StoatMember> &member,
                                               const StoatServer &space);

// The rank of the member's highest role: the smallest rank among the
// member's roles that the space has; none without a member or such a role.
std::optional<qint64> topRoleRank(const StoatServer &space,
                                  const std::optional<StoatMember> &member);

} // namespace zuvo
