#pragma once

#include "core/models/stoat_channel.h"
#include "core/models/stoat_user.h"

#include <QHash>
#include <QString>
#include <optional>

namespace zuvo {

// Direct-message helpers on channels.
namespace StoatChannelDm {

// "DirectMessage", "DirectMessages" or "Group".
bool isDm(const StoatChannel &channel);

// The other side of a direct message for the signed-in user: the first
// recipient that differs from `ownUserId`, else the first recipient, else
// empty text.
QString peerIdFor(const StoatChannel &channel, const QString &ownUserId);

} // namespace StoatChannelDm

// The name lists, headers and banners show for a channel: a DM without a
// name of its own shows its peer's user name, else "私聊".
QString dmChannelDisplayName(const StoatChannel &channel, const QHash<QString, StoatUser> &users,
                             const std::optional<QString> &ownUserId);

} // namespace zuvo
