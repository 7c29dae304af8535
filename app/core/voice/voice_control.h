#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// The control messages of a voice room (raised hands, the host's requests,
// forced mute and deafen), the same on both engines: one JSON object whose
// "type" comes first.
struct VoiceControlMessage
{
    enum class Type { hand, mute, leave, forceMute, forceDeafen };

    Type type = Type::hand;
    std::optional<QString> identity; // "hand"
    std::optional<QString> target; // every other type
    bool flag = false; // "raised", "muted" or "deafened"; only JSON true counts

    static inline constexpr QLatin1String topic { "zuvo-mod" };

    static boost::json::object hand(const std::optional<QString> &identity, bool raised);
    static boost::json::object mute(const QString &target);
    static boost::json::object leave(const QString &target);
    static boost::json::object forceMute(const QString &target, bool muted);
    static boost::json::object forceDeafen(const QString &target, bool deafened);

    // UTF-8 JSON without a byte-order mark.
    static QByteArray encode(const boost::json::object &message);
    // The object of a payload that is strict UTF-8 and a JSON object; none
    // for anything else.
    static std::optional<boost::json::object> decode(QByteArrayView payload);

    // None for another type, a "type", "identity" or "target" present but
    // not a text, and a "hand" without a text "identity".
    static std::optional<VoiceControlMessage> read(const boost::json::object &message);

    // Who may send what: a "hand" counts only from the user it names, every
    // other type only from the host (a room without a host has none).
    bool acceptedFrom(const QString &senderUserId, const std::optional<QString> &hostId) const;
};

} // namespace zuvo
