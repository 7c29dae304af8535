/*
 * Answers permission questions from a set's bits and its known flag. The named getters all go
 * through allows() with a number from PermissionBit, so the rule that an unknown set grants
 * nothing is kept in one place. A new getter should do the same and not read the bits directly.
 */
#include "core/permissions/channel_permission_set.h"

#include "core/permissions/permission_bit.h"

namespace zuvo {

// The tests run from left to right, so testBit() is never reached with a negative number.
bool ChannelPermissionSet::allows(int bit) const
{
    // A negative bit number comes only from a caller's mistake; it names no
    // permission.
    return m_known && bit >= 0 && m_bits.testBit(bit);
}

bool ChannelPermissionSet::canManageChannel() const
{
    return allows(PermissionBit::ManageChannel);
}
bool ChannelPermissionSet::canManageServer() const
{
    return allows(PermissionBit::ManageServer);
}

// Either bit is enough: a set with only ManagePermissions also answers true.
bool ChannelPermissionSet::canManageRoles() const
{
    return allows(PermissionBit::ManageRoles) || allows(PermissionBit::ManagePermissions);
}

bool ChannelPermissionSet::canKickMembers() const
{
    return allows(PermissionBit::KickMembers);
}
bool ChannelPermissionSet::canBanMembers() const
{
    return allows(PermissionBit::BanMembers);
}
bool ChannelPermissionSet::canTimeoutMembers() const
{
    return allows(PermissionBit::TimeoutMembers);
}
bool ChannelPermissionSet::canAssignRoles() const
{
    return allows(PermissionBit::AssignRoles);
}
bool ChannelPermissionSet::canManageNicknames() const
{
    return allows(PermissionBit::ManageNicknames);
}
bool ChannelPermissionSet::canViewChannel() const
{
    return allows(PermissionBit::ViewChannel);
}
// Tests its own bit alone: a set with SendMessage but not ViewChannel answers true here, so a
// caller that needs both must ask both.
bool ChannelPermissionSet::canSendMessage() const
{
    return allows(PermissionBit::SendMessage);
}
bool ChannelPermissionSet::canManageMessages() const
{
    return allows(PermissionBit::ManageMessages);
}
bool ChannelPermissionSet::canConnectVoice() const
{
    return allows(PermissionBit::ConnectVoice);
}
// Does not imply canConnectVoice(); the two bits are read separately.
bool ChannelPermissionSet::canSpeak() const
{
    return allows(PermissionBit::Speak);
}
bool ChannelPermissionSet::canMuteMembers() const
{
    return allows(PermissionBit::MuteMembers);
}
bool ChannelPermissionSet::canDeafenMembers() const
{
    return allows(PermissionBit::DeafenMembers);
}
bool ChannelPermissionSet::canViewAuditLogs() const
{
    return allows(PermissionBit::ViewAuditLogs);
}

} // namespace zuvo
