#pragma once

#include <QList>
#include <QString>

namespace zuvo {

// One entry of a sent message's "replies": the message answered and whether
// its author is mentioned (the app always sends false).
struct MessageReply
{
    QString id;
    bool mention = false;
};

using MessageReplies = QList<MessageReply>;

} // namespace zuvo
