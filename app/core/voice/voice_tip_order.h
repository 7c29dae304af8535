#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// One tip in a voice room as it is stored before it is sent and sent again,
// unchanged, until the service settles or refuses it.
struct VoiceTipOrder
{
    // The one environment tips are made in.
    static inline const QString environmentName = QStringLiteral("Production");
    static constexpr qint64 minCoins = 2;
    static constexpr qint64 maxCoins = 100000;

    QString requestId; // 16 lowercase hex digits
    QString channelId;
    QString recipientId;
    qint64 coins = 0;
    QString environment;

    // Where the user's one pending order is stored.
    static QString storageKey(const QString &userId);
    // Even and from minCoins to maxCoins.
    static bool isValidAmount(qint64 coins);
    // The amount a field holds: one to seven digits; anything else is 0.
    static qint64 parseAmount(const QString &text);
    // A new order under a fresh request id.
    static VoiceTipOrder create(QString channelId, QString recipientId, qint64 coins);
    // The stored text of an order; none when it is not one (damaged or of
    // another shape), so it is never sent.
    static std::optional<VoiceTipOrder> fromText(const QString &text);

    // "request_id", "channel_id", "recipient_id", "coins", "environment".
    boost::json::object toJson() const;
    QString toText() const;

    friend bool operator==(const VoiceTipOrder &, const VoiceTipOrder &) = default;
};

} // namespace zuvo
