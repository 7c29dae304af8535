/*
 * Turns found messages into rows for MessageHitModel, keeping their order and number. Both list
 * builders start from rowOf, which fills the ids, avatar, user name and preview with the help of
 * the user map. The pinned list uses that row as it is, while the search list replaces the author
 * name and adds the day.
 */
#include "features/chat_page/message_hits.h"

#include "core/models/ulid.h"
#include "features/chat/mention_codec.h"
#include "state/derived/member_display.h"

namespace zuvo {

namespace {

MessageHitModel::Row rowOf(const StoatMessage &message, const UserMap &users)
{
    MessageHitModel::Row row;
    row.messageId = message.id();
    row.authorId = message.authorId();
    // An author missing from the map still gets a row: the id stands in for the name and the
    // avatar id stays empty.
    const StoatUser *author = users.find(message.authorId());
    row.authorUsername = author ? author->username() : message.authorId();
    row.authorName = row.authorUsername;
    row.avatarId = author ? author->avatarId().value_or(QString()) : QString();
    row.preview = messagePreview(message, users);
    return row;
}

} // namespace

QString messagePreview(const StoatMessage &message, const UserMap &users)
{
    if (!message.content().isEmpty()) {
        return decodeMentions(message.content(),
                              [&users](const QString &id) -> std::optional<QString> {
                                  // Only a known user yields a name; nullopt marks an id without
                                  // one.
                                  const StoatUser *user = users.find(id);
                                  return user ? std::optional(user->username()) : std::nullopt;
                              });
    }
    return message.attachments().isEmpty() ? QStringLiteral("[消息]") : QStringLiteral("[附件]");
}

QList<MessageHitModel::Row> pinnedRows(const QList<StoatMessage> &messages, const UserMap &users)
{
    QList<MessageHitModel::Row> rows;
    rows.reserve(messages.size());
    for (const StoatMessage &message : messages)
        rows.append(rowOf(message, users));
    return rows;
}

QList<MessageHitModel::Row> searchRows(const QList<StoatMessage> &messages, const UserMap &users,
                                       const MemberMap &members,
                                       const std::optional<QString> &serverId)
{
    QList<MessageHitModel::Row> rows;
    rows.reserve(messages.size());
    for (const StoatMessage &message : messages) {
        MessageHitModel::Row row = rowOf(message, users);
        row.authorName = memberDisplayName(members, users, serverId, message.authorId());
        // The day is derived from the message id itself, so no separate timestamp is needed.
        if (const std::optional<QDateTime> sent = ulidToDate(message.id()))
            row.dateText = sent->toString(QStringLiteral("yyyy-MM-dd"));
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace zuvo
