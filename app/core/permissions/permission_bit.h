#pragma once

#include "core/permissions/permission_bits.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// Bit numbers of the permission value (bit n has the value 2^n). Bits 4, 5,
// 12 to 19, 28, 35 and 38 have no name; they are carried like any other bit.
namespace PermissionBit {
Q_NAMESPACE
QML_ELEMENT

enum Bit : int {
    ManageChannel = 0, // channels and categories
    ManageServer = 1, // name, icon, banner
    ManagePermissions = 2, // permissions of roles and channels
    ManageRoles = 3,
    KickMembers = 6,
    BanMembers = 7,
    TimeoutMembers = 8,
    AssignRoles = 9,
    ChangeNickname = 10, // one's own
    ManageNicknames = 11, // other members'
    ViewChannel = 20,
    ReadMessageHistory = 21,
    SendMessage = 22,
    ManageMessages = 23, // delete others' messages, pin
    ManageWebhooks = 24,
    InviteMembers = 25,
    SendEmbeds = 26,
    UploadFiles = 27,
    AddReactions = 29,
    ConnectVoice = 30,
    Speak = 31,
    Video = 32,
    MuteMembers = 33,
    DeafenMembers = 34,
    Listen = 36,
    MentionEveryone = 37,
    BypassSlowMode = 39,
    ViewAuditLogs = 40,
    UseExternalEmoji = 41,
};
Q_ENUM_NS(Bit)

// The highest bit the server defines; bits above it mean nothing there.
inline constexpr int HighestServerBit = 52;

} // namespace PermissionBit

// Bits 0 to 52 all set: every permission, present and future, which a
// space's owner receives.
const PermissionBits &permissionBitsAll();

// A permission value cut to the bits the server defines, read as two's
// complement, so the result lies in 0 … 2^53 − 1. Values written to the
// server as JSON numbers go through this: limiting a wider value to the
// 64-bit range instead would set bits 0 to 52 and grant every permission.
PermissionBits maskToServerBits(const PermissionBits &bits);

// The masked value as the JSON integer of an override ("a", "d").
qint64 permissionWireInteger(const PermissionBits &bits);

// The decimal text of a role's "permissions": every bit, even beyond 53, as
// it is; only a negative value is masked.
QString permissionWireText(const PermissionBits &bits);

} // namespace zuvo
