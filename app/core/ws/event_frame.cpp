/*
 * Turns a text or binary message into a JSON object; both decoders end in the same parse, and
 * malformed input gives nullopt after one log line.
 */
#include "core/ws/event_frame.h"

#include <QDebug>
#include <QString>
#include <QStringDecoder>
#include <boost/json/parse.hpp>

namespace zuvo {

namespace {

void logDroppedFrame(const QString &reason)
{
    qDebug().noquote() << QStringLiteral("[WS] 丢弃无法解析的帧: ") + reason;
}

std::optional<boost::json::object> parseFrame(const QByteArray &utf8)
{
    boost::system::error_code error;
    // With an error code passed in, bad syntax is reported through it instead of thrown.
    boost::json::value value
        = boost::json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), error);
    if (error) {
        logDroppedFrame(QString::fromStdString(error.message()));
        return std::nullopt;
    }
    // Valid JSON can have the wrong shape: [1] parses without error and is dropped here.
    if (!value.is_object()) {
        logDroppedFrame(QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    return std::move(value.get_object());
}

} // namespace

std::optional<boost::json::object> decodeTextFrame(QStringView text)
{
    return parseFrame(text.toUtf8());
}

std::optional<boost::json::object> decodeBinaryFrame(QByteArrayView bytes)
{
    // Stateless, so a sequence cut off at the end is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Bad bytes decode to replacement characters, which would parse inside a JSON string, so this
    // must come before parsing.
    if (decoder.hasError()) {
        logDroppedFrame(QStringLiteral("malformed UTF-8"));
        return std::nullopt;
    }
    return parseFrame(text.toUtf8());
}

} // namespace zuvo
