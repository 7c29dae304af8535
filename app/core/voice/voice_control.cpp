/*
 * Builds, encodes, decodes and checks the JSON control messages of a voice room. On the way out, a
 * builder such as mute() returns an object that encode() turns into bytes. On the way in, bytes
 * pass through decode(), then read(), which gives a typed message. The functions share no state,
 * and read() does not look at the sender, so acceptedFrom() has to be asked before a message is
 * acted on.
 */
#include "core/voice/voice_control.h"

#include <QStringDecoder>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

namespace zuvo {

namespace {

// The result points into `holder`, so `holder` must outlive it and stay unchanged while the view
// is in use.
json::string_view view(const QString &text, std::string &holder)
{
    holder = text.toStdString();
    return holder;
}

// A Boost.JSON object keeps insertion order, so setting "type" first puts it first in the encoded
// text. The assignment copies the characters of the view, so `holder` may end with this function.
json::object targeted(const char *type, const QString &target)
{
    std::string holder;
    json::object message;
    message["type"] = type;
    message["target"] = view(target, holder);
    return message;
}

// Present but not a text.
bool wrongKind(const json::object &message, const char *key)
{
    const json::value *value = message.if_contains(key);
    return value && !value->is_string();
}

std::optional<QString> textAt(const json::object &message, const char *key)
{
    const json::value *value = message.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool isTrue(const json::object &message, const char *key)
{
    const json::value *value = message.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

} // namespace

// A missing identity is written as JSON null, which read() refuses because null is present but not
// a text.
json::object VoiceControlMessage::hand(const std::optional<QString> &identity, bool raised)
{
    json::object message;
    message["type"] = "hand";
    if (identity)
        message["identity"] = json::string(identity->toStdString());
    else
        message["identity"] = nullptr;
    message["raised"] = raised;
    return message;
}

json::object VoiceControlMessage::mute(const QString &target)
{
    return targeted("mute", target);
}

json::object VoiceControlMessage::leave(const QString &target)
{
    return targeted("leave", target);
}

json::object VoiceControlMessage::forceMute(const QString &target, bool muted)
{
    json::object message = targeted("force_mute", target);
    message["muted"] = muted;
    return message;
}

json::object VoiceControlMessage::forceDeafen(const QString &target, bool deafened)
{
    json::object message = targeted("force_deafen", target);
    message["deafened"] = deafened;
    return message;
}

QByteArray VoiceControlMessage::encode(const json::object &message)
{
    return QByteArray::fromStdString(json::serialize(message));
}

std::optional<json::object> VoiceControlMessage::decode(QByteArrayView payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily: the work happens when its result becomes a QString, so hasError()
    // means nothing before this line. The text itself is not used further; the parser below reads
    // the original bytes.
    const QString text = utf8.decode(payload);
    if (utf8.hasError())
        return std::nullopt;
    json::error_code error;
    json::value value
        = json::parse(json::string_view(payload.data(), size_t(payload.size())), error);
    if (error || !value.is_object())
        return std::nullopt;
    return std::move(value.get_object());
}

// A missing "target" is accepted and a wrong one is not: {"type":"mute"} gives a message with an
// empty target, {"type":"mute","target":5} gives none.
std::optional<VoiceControlMessage> VoiceControlMessage::read(const json::object &message)
{
    if (wrongKind(message, "type") || wrongKind(message, "identity")
        || wrongKind(message, "target"))
        return std::nullopt;
    const std::optional<QString> type = textAt(message, "type");
    if (!type)
        return std::nullopt;
    VoiceControlMessage read;
    read.identity = textAt(message, "identity");
    read.target = textAt(message, "target");
    if (*type == u"hand") {
        if (!read.identity)
            return std::nullopt;
        read.type = Type::hand;
        read.flag = isTrue(message, "raised");
    } else if (*type == u"mute") {
        read.type = Type::mute;
    } else if (*type == u"leave") {
        read.type = Type::leave;
    } else if (*type == u"force_mute") {
        read.type = Type::forceMute;
        read.flag = isTrue(message, "muted");
    } else if (*type == u"force_deafen") {
        read.type = Type::forceDeafen;
        read.flag = isTrue(message, "deafened");
    } else {
        return std::nullopt;
    }
    return read;
}

bool VoiceControlMessage::acceptedFrom(const QString &senderUserId,
                                       const std::optional<QString> &hostId) const
{
    if (type == Type::hand)
        return identity == senderUserId;
    // An empty host id counts as no host; otherwise an empty sender id would match it.
    return hostId && !hostId->isEmpty() && *hostId == senderUserId;
}

} // namespace zuvo
