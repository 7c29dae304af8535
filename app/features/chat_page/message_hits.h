#pragma once

#include "features/chat_page/message_hit_model.h"
#include "state/derived/derived_maps.h"

#include <QList>
#include <optional>

namespace zuvo {

// A found message at a glance: its text with mentions of known users made
// readable, else "[附件]" with attachments and "[消息]" without.
QString messagePreview(const StoatMessage &message, const UserMap &users);

// Rows of the pinned list: authors by user name, else by id; no day.
QList<MessageHitModel::Row> pinnedRows(const QList<StoatMessage> &messages, const UserMap &users);

// Rows of a channel search: authors as the space shows them (nickname,
// user name, id) and the day of each message.
QList<MessageHitModel::Row> searchRows(const QList<StoatMessage> &messages, const UserMap &users,
                                       const MemberMap &members,
                                       const std::optional<QString> &serverId);

} // namespace zuvo
