/*
 * Stores a newly computed value in a family entry only if it differs. Nothing is emitted here: the
 * returned flag tells the caller whether changed() is due.
 */
#include "state/derived/family_entries.h"

#include <algorithm>

namespace zuvo {

bool ServerChannelsEntry::assign(QList<StoatChannel> channels)
{
    // Comparing with both end iterators makes a different length count as a change, as does a
    // different order.
    const bool same
        = std::equal(channels.cbegin(), channels.cend(), m_channels.cbegin(), m_channels.cend(),
                     [](const StoatChannel &a, const StoatChannel &b) { return a.isSameAs(b); });
    if (same)
        return false;
    m_channels = std::move(channels);
    return true;
}

bool MemberIdsEntry::assign(QStringList userIds)
{
    if (userIds == m_userIds)
        return false;
    m_userIds = std::move(userIds);
    return true;
}

bool PermissionsEntry::assign(ChannelPermissionSet permissions)
{
    if (permissions == m_permissions)
        return false;
    m_permissions = std::move(permissions);
    return true;
}

} // namespace zuvo
