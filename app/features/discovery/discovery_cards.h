#pragma once

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <exception>
#include <optional>

namespace zuvo::discovery {

// One recommendation configured on the admin API.
struct Card
{
    QString key; // "official-1", …
    QString name;
    QString description; // empty when missing
    // The space "进入" opens or joins; empty when the card names none.
    QString spaceId;
    QString image;
    QString icon;
    QString creatorAvatar; // a file id
};

// A card member that is a non-empty text, else none.
std::optional<QString> cardValue(const boost::json::object &cards, const QString &key,
                                 const char *field);

// The cards of a slot ("official", "popular", "ecosystem", "other"): keys
// that start with the slot and "-" (never "ecosystem-cover"), sorted as
// text; a card without a name is skipped (an ecosystem card may use its
// creator's name), and so is one whose space id is not plain letters and
// digits.
QList<Card> configuredCards(const boost::json::object &cards, const QString &slot);

// An id or invite code of the form the join route takes as one segment.
bool isJoinTarget(const QString &text);

// The snack bar text of a failed join.
QString joinFailureText(const std::exception_ptr &error);

} // namespace zuvo::discovery
