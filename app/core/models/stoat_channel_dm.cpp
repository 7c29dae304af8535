/*
 * Picks the title shown for a channel. Channels that are not direct messages keep their name; the
 * others use their own name if it is a real one, then the peer's user name from the given map,
 * then a fixed text.
 */
#include "core/models/stoat_channel_dm.h"

namespace zuvo {

namespace StoatChannelDm {

bool isDm(const StoatChannel &channel)
{
    const QString &type = channel.channelType();
    return type == u"DirectMessage" || type == u"DirectMessages" || type == u"Group";
}

QString peerIdFor(const StoatChannel &channel, const QString &ownUserId)
{
    const QStringList &recipients = channel.recipients();
    for (const QString &recipient : recipients) {
        if (recipient != ownUserId)
            return recipient;
    }
    // Reached when the list is empty or holds only the user's own id, which is then returned.
    return recipients.isEmpty() ? QString() : recipients.first();
}

} // namespace StoatChannelDm

QString dmChannelDisplayName(const StoatChannel &channel, const QHash<QString, StoatUser> &users,
                             const std::optional<QString> &ownUserId)
{
    if (!StoatChannelDm::isDm(channel))
        return channel.name();
    const QString trimmed = channel.name().trimmed();
    // This literal must match the placeholder StoatChannel uses, or unnamed direct messages would
    // show it instead of the peer.
    if (!trimmed.isEmpty() && trimmed != u"未命名频道")
        return trimmed;
    // With recipients A and B, own id A gives B; an unknown own id becomes empty text and gives A.
    const auto peer
        = users.constFind(StoatChannelDm::peerIdFor(channel, ownUserId.value_or(QString())));
    if (peer != users.constEnd() && !peer->username().trimmed().isEmpty())
        return peer->username();
    return QStringLiteral("私聊");
}

} // namespace zuvo
