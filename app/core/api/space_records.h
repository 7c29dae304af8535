#pragma once

#include "core/models/stoat_user.h"
#include "core/permissions/permission_bits.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

// Results and arguments of the space administration operations of
// StoatClient (stoat_client_spaces.cpp).
namespace zuvo {

// What creating a space gives: its id and, when the answer lists channels,
// the id of its first (default) channel.
struct CreatedSpace
{
    QString serverId;
    std::optional<QString> firstChannelId;
};

// One ban of a space.
struct BanRecord
{
    std::optional<QString> reason;
    std::optional<StoatUser> user; // the banned user's profile when the answer carried it
    QString userId;
};

// One invite of a space.
struct InviteRecord
{
    std::optional<QString> channel;
    QString code;
    std::optional<QString> creator;
};

// A space's members and their users as the server sent them, each element a
// copied object; the sync reads them with StoatMember/StoatUser::fromJson.
struct ServerMembersRaw
{
    QList<boost::json::object> members;
    QList<boost::json::object> users;
};

// What joining a call of the chat server's own voice service gives.
struct CallCredentials
{
    QString token;
    QString url;
};

// The values an edit of a role changes; those left unset are not sent.
struct RoleChanges
{
    std::optional<QString> name = std::nullopt;
    std::optional<QString> colour = std::nullopt;
    std::optional<qint64> rank = std::nullopt;
    std::optional<PermissionBits> permissions = std::nullopt; // sent as masked decimal text
};

} // namespace zuvo
