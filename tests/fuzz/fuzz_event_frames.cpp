// One received frame of the event link, as text and as binary, read as the
// link reads it while its Ready wait is pending (a Ready into its snapshot).
#include "core/ws/event_client.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QString>
#include <boost/json/parse.hpp>

using namespace zuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A text message always arrives as valid UTF-8.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    const EventClient::DecodedFrame decoded = EventClient::decode({ text, false }, true);
    EventClient::decode({ bytes, true }, true);
    // A Ready whose members were kept as text reads as the frame parsed whole.
    if (decoded.ready) {
        boost::system::error_code error;
        const boost::json::value whole = boost::json::parse(
            std::string_view(text.constData(), std::size_t(text.size())), error);
        if (error || !whole.is_object()
            || !(ReadyData::fromJson(whole.get_object()) == *decoded.ready))
            __builtin_trap();
    }
    return 0;
}
