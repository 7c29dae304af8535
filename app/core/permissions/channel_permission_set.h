#pragma once

#include "core/permissions/permission_bits.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// A member's permissions in a space or in one channel. A set that is not
// known (no snapshot, no user, a space without default permissions) allows
// nothing, whatever its bits. Immutable; views read the getters as
// properties.
class ChannelPermissionSet
{
    Q_GADGET
    QML_VALUE_TYPE(channelPermissionSet)
    Q_PROPERTY(bool known READ known CONSTANT)
    Q_PROPERTY(bool canManageChannel READ canManageChannel CONSTANT)
    Q_PROPERTY(bool canManageServer READ canManageServer CONSTANT)
    Q_PROPERTY(bool canManageRoles READ canManageRoles CONSTANT)
    Q_PROPERTY(bool canKickMembers READ canKickMembers CONSTANT)
    Q_PROPERTY(bool canBanMembers READ canBanMembers CONSTANT)
    Q_PROPERTY(bool canTimeoutMembers READ canTimeoutMembers CONSTANT)
    Q_PROPERTY(bool canAssignRoles READ canAssignRoles CONSTANT)
    Q_PROPERTY(bool canManageNicknames READ canManageNicknames CONSTANT)
    Q_PROPERTY(bool canViewChannel READ canViewChannel CONSTANT)
    Q_PROPERTY(bool canSendMessage READ canSendMessage CONSTANT)
    Q_PROPERTY(bool canManageMessages READ canManageMessages CONSTANT)
    Q_PROPERTY(bool canConnectVoice READ canConnectVoice CONSTANT)
    Q_PROPERTY(bool canSpeak READ canSpeak CONSTANT)
    Q_PROPERTY(bool canMuteMembers READ canMuteMembers CONSTANT)
    Q_PROPERTY(bool canDeafenMembers READ canDeafenMembers CONSTANT)
    Q_PROPERTY(bool canViewAuditLogs READ canViewAuditLogs CONSTANT)

public:
    // The unknown set.
    ChannelPermissionSet() = default;
    ChannelPermissionSet(PermissionBits bits, bool known) : m_bits(std::move(bits)), m_known(known)
    { }

    // Bits 0, not known.
    static ChannelPermissionSet unknown() { return {}; }

    const PermissionBits &bits() const { return m_bits; }
    bool known() const { return m_known; }

    // False while not known; else whether bit number `bit` is set.
    Q_INVOKABLE bool allows(int bit) const;

    bool canManageChannel() const;
    bool canManageServer() const;
    bool canManageRoles() const; // managing roles or, failing that, permissions
    bool canKickMembers() const;
    bool canBanMembers() const;
    bool canTimeoutMembers() const;
    bool canAssignRoles() const;
    bool canManageNicknames() const;
    bool canViewChannel() const;
    bool canSendMessage() const;
    bool canManageMessages() const;
    bool canConnectVoice() const;
    bool canSpeak() const;
    bool canMuteMembers() const;
    bool canDeafenMembers() const;
    bool canViewAuditLogs() const;

    friend bool operator==(const ChannelPermissionSet &a, const ChannelPermissionSet &b)
    {
        return a.m_known == b.m_known && a.m_bits == b.m_bits;
    }

private:
    PermissionBits m_bits;
    bool m_known = false;
};

} // namespace zuvo
