/*
 * Works out what a member may do in a space, then in one of its channels, and how high the
 * member's roles reach. The channel result starts from the space result, applies the channel's
 * default override and then those of the member's roles, in rank order. Owners skip all of this
 * and get every bit. A smaller rank number means a higher role throughout.
 */
#include "core/permissions/channel_permissions.h"

#include "core/permissions/permission_bit.h"

#include <QList>
#include <algorithm>

namespace zuvo {

ChannelPermissionSet resolveServerPermissions(const QString &userId,
                                              const std::optional<StoatMember> &member,
                                              const StoatServer &space)
{
    // An empty user id must not pass as the owner of a space whose owner id is empty too. The test
    // comes before the defaults, so an owner's set is known even without them.
    if (!userId.isEmpty() && userId == space.ownerId())
        return ChannelPermissionSet(permissionBitsAll(), true);
    if (!space.defaultPermissions())
        return ChannelPermissionSet::unknown();

    PermissionBits bits = *space.defaultPermissions();
    // Without a member the space's defaults stand alone, and the set is still known.
    if (member) {
        for (const QString &roleId : member->roles()) {
            const StoatRole *role = space.roles().find(roleId);
            // A role id the space does not list adds nothing.
            if (!role)
                continue;
            // Unreadable role permissions add nothing.
            if (const std::optional<PermissionBits> granted
                = PermissionBits::fromDecimal(role->permissions()))
                bits |= *granted;
        }
    }
    return ChannelPermissionSet(std::move(bits), true);
}

ChannelPermissionSet resolveChannelPermissions(const StoatChannel &channel, const QString &userId,
                                               const std::optional<StoatMember> &member,
                                               const StoatServer &space)
{
    const ChannelPermissionSet inSpace = resolveServerPermissions(userId, member, space);
    // The chat server grants its owners everything: no override takes a bit away.
    if (!inSpace.known() || (!userId.isEmpty() && userId == space.ownerId()))
        return inSpace;

    PermissionBits bits = inSpace.bits();
    // Applied before the role overrides, so that those have the last word.
    if (channel.defaultPermissions())
        bits = channel.defaultPermissions()->applyTo(bits);

    if (member && !channel.rolePermissions().isEmpty()) {
        struct Ranked
        {
            qint64 rank;
            // Points into the channel's own map, which outlives this list.
            const StoatPermissionOverride *rule;
        };
        QList<Ranked> overrides;
        for (const QString &roleId : member->roles()) {
            if (const StoatPermissionOverride *rule = channel.rolePermissions().find(roleId)) {
                const StoatRole *role = space.roles().find(roleId);
                // An override whose role the space does not list still counts, with rank 0; it is
                // not skipped as in resolveServerPermissions().
                overrides.append({ role ? role->rank() : 0, rule });
            }
        }
        // Lowest role (largest rank number) first, so the highest role's
        // override is applied last and wins; equal ranks keep the member's
        // order.
        std::stable_sort(overrides.begin(), overrides.end(),
                         [](const Ranked &a, const Ranked &b) { return a.rank > b.rank; });
        // With ranks 1 and 5, the rule of rank 5 runs first and that of rank 1 works on its
        // result.
        for (const Ranked &entry : overrides)
            bits = entry.rule->applyTo(bits);
    }
    return ChannelPermissionSet(std::move(bits), true);
}

std::optional<qint64> topRoleRank(const StoatServer &space,
                                  const std::optional<StoatMember> &member)
{
    if (!member)
        return std::nullopt;
    std::optional<qint64> top;
    for (const QString &roleId : member->roles()) {
        if (const StoatRole *role = space.roles().find(roleId)) {
            // Keeps the smallest number: ranks 4, 2 and 7 give 2.
            if (!top || role->rank() < *top)
                top = role->rank();
        }
    }
    // Still none when the space lists none of the member's roles; callers must not read that as
    // rank 0.
    return top;
}

} // namespace zuvo
