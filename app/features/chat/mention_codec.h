#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace zuvo {

// Mentions travel inside message content as "<@" + user id + ">"; people
// type and read "@" + user name. These two functions convert between the
// forms and hold no state.

// Each token whose id is a key of idToName becomes "@" + that name; tokens
// of unknown ids stay as they are. A text without "<@" comes back as is.
QString decodeMentions(const QString &text, const QHash<QString, QString> &idToName);
// The same with the names looked up one token at a time, for callers that
// know users by a lookup rather than a map; none leaves the token.
QString decodeMentions(const QString &text,
                       const std::function<std::optional<QString>(const QString &id)> &nameOf);

// Each typed "@" + name that stands alone (no ASCII word character or "@"
// before it, no ASCII word character after it) becomes the token of that
// name's id; longer names go first, so "@张三" is not taken for "@张".
// Names and ids that are empty are never encoded.
QString encodeMentions(const QString &text, const QHash<QString, QString> &nameToId);

} // namespace zuvo
