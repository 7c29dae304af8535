/*
 * Reads recommendation cards out of loosely structured JSON and words the errors of a failed join.
 * configuredCards() picks the keys of one slot, reads each member through cardValue() and drops
 * cards that cannot be shown or hold an unusable space id. Malformed members count as missing, so
 * one bad card does not spoil the others.
 */
#include "features/discovery/discovery_cards.h"

#include "core/api/http_error.h"
#include "core/models/whole_text.h"

#include <algorithm>
#include <boost/json.hpp>

namespace zuvo::discovery {

// A missing card, a wrong type and an empty text all give nullopt, so callers handle every case
// with one value_or() or one fallback.
std::optional<QString> cardValue(const boost::json::object &cards, const QString &key,
                                 const char *field)
{
    const auto card = cards.find(key.toStdString());
    if (card == cards.end() || !card->value().is_object())
        return std::nullopt;
    const auto value = card->value().as_object().find(field);
    if (value == card->value().as_object().end() || !value->value().is_string())
        return std::nullopt;
    const auto &text = value->value().as_string();
    if (text.empty())
        return std::nullopt;
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool isJoinTarget(const QString &text)
{
    // One to 64 ASCII letters or digits, so the empty string, slashes, dots and percent signs do
    // not match.
    static const WholeText pattern(QStringLiteral("[A-Za-z0-9]{1,64}"));
    return pattern.matches(text);
}

QList<Card> configuredCards(const boost::json::object &cards, const QString &slot)
{
    // The dash belongs to the prefix, so the slot "official" takes "official-1" but not
    // "officials-1".
    const QString prefix = slot + u'-';
    QStringList keys;
    for (const auto &entry : cards) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
        // "ecosystem-cover" has the prefix of the ecosystem slot but holds the section's picture,
        // not a creator.
        if (key.startsWith(prefix) && key != QLatin1String("ecosystem-cover"))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end()); // as text: "-10" before "-2"

    QList<Card> slotCards;
    for (const QString &key : keys) {
        std::optional<QString> name = cardValue(cards, key, "title");
        if (!name && slot == QLatin1String("ecosystem"))
            name = cardValue(cards, key, "creator_name");
        if (!name)
            continue;
        Card card;
        card.key = key;
        card.name = *name;
        card.description = cardValue(cards, key, "description").value_or(QString());
        // An id that would not stay one path segment drops the card.
        card.spaceId = cardValue(cards, key, "space_id").value_or(QString());
        // An empty id is allowed: the card is shown but names no space to enter.
        if (!card.spaceId.isEmpty() && !isJoinTarget(card.spaceId))
            continue;
        card.image = cardValue(cards, key, "image").value_or(QString());
        card.icon = cardValue(cards, key, "icon").value_or(QString());
        card.creatorAvatar = cardValue(cards, key, "creator_avatar").value_or(QString());
        slotCards.append(card);
    }
    return slotCards;
}

// Rethrows the stored exception to sort it by type. An HttpError without a response means the
// server was not reached; any other exception gives the general text.
QString joinFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        const std::optional<HttpResponse> &response = httpError.response();
        if (!response)
            return QStringLiteral("无法连接服务器，请重试");
        QString text
            = QStringLiteral("加入空间失败（HTTP ") + QString::number(response->statusCode);
        if (response->data.is_object()) {
            const auto type = response->data.as_object().find("type");
            // The server's error type is shown only if it is a short plain word. Status 403 with
            // type "Banned" gives "加入空间失败（HTTP 403，Banned）"; with a longer or unusual type only
            // the status remains.
            static const WholeText plain(QStringLiteral("[A-Za-z0-9_]{1,40}"));
            if (type != response->data.as_object().end() && type->value().is_string()) {
                const QString name = QString::fromUtf8(type->value().as_string().c_str());
                if (plain.matches(name))
                    text += QStringLiteral("，") + name;
            }
        }
        return text + QStringLiteral("）");
    } catch (...) {
        return QStringLiteral("该空间暂不可访问");
    }
}

} // namespace zuvo::discovery
