/*
 * Creates tip orders, checks them and converts them to and from JSON text. create() gives an order
 * its request id, toText() writes it and fromText() reads it back with the same id, so a repeated
 * send carries the same order. create() takes the amount as given, while fromText() refuses an
 * invalid one, so isValidAmount() belongs before create().
 */
#include "core/voice/voice_tip_order.h"

#include "core/models/json_reader.h"
#include "core/models/whole_text.h"
#include "core/wallet/request_id.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

// An empty text counts as missing.
std::optional<QString> textIn(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string() || value->get_string().empty())
        return std::nullopt;
    return json::toQString(value->get_string());
}

} // namespace

// User "u1" gives "voice_tip_pending:u1:Production".
QString VoiceTipOrder::storageKey(const QString &userId)
{
    return QStringLiteral("voice_tip_pending:") + userId + u':' + environmentName;
}

// 2 and 100000 pass; 0, 3 and 100002 do not.
bool VoiceTipOrder::isValidAmount(qint64 coins)
{
    return coins >= minCoins && coins <= maxCoins && coins % 2 == 0;
}

// The 0 for unreadable text fails isValidAmount(), so it needs no separate error. Seven digits
// reach 9999999, so a readable amount still needs that check.
qint64 VoiceTipOrder::parseAmount(const QString &text)
{
    return wholeDecimal(text, 7).value_or(0);
}

VoiceTipOrder VoiceTipOrder::create(QString channelId, QString recipientId, qint64 coins)
{
    // The values follow the field order of the struct; swapping the two ids would still compile.
    return { newRequestId(), std::move(channelId), std::move(recipientId), coins, environmentName };
}

std::optional<VoiceTipOrder> VoiceTipOrder::fromText(const QString &text)
{
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text.toStdString(), error);
    if (error || !value.is_object())
        return std::nullopt;
    const boost::json::object &object = value.get_object();
    const std::optional<QString> requestId = textIn(object, "request_id");
    const std::optional<QString> channelId = textIn(object, "channel_id");
    const std::optional<QString> recipientId = textIn(object, "recipient_id");
    const std::optional<QString> environment = textIn(object, "environment");
    const boost::json::value *coins = object.if_contains("coins");
    static const WholeText idShape(QStringLiteral("[0-9a-f]{16}"));
    // A missing environment compares unequal and is refused here as well. The order matters for
    // `coins`: its presence and kind are tested before its value is read.
    if (!requestId || !idShape.matches(*requestId) || !channelId || !recipientId
        || environment != environmentName || !coins || !coins->is_int64()
        || !isValidAmount(coins->get_int64()))
        return std::nullopt;
    return VoiceTipOrder { *requestId, *channelId, *recipientId, coins->get_int64(), *environment };
}

boost::json::object VoiceTipOrder::toJson() const
{
    return { { "request_id", json::toJsonString(requestId) },
             { "channel_id", json::toJsonString(channelId) },
             { "recipient_id", json::toJsonString(recipientId) },
             { "coins", coins },
             { "environment", json::toJsonString(environment) } };
}

QString VoiceTipOrder::toText() const
{
    return QString::fromStdString(boost::json::serialize(toJson()));
}

} // namespace zuvo
