// One received frame of the event link, as text and as binary, read as the
// link reads it while its Ready wait is pending (a Ready into its snapshot).
#include "core/ws/event_client.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QString>

using namespace zuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A text message always arrives as valid UTF-8.
    EventClient::decode({ QString::fromUtf8(bytes).toUtf8(), false }, true);
    EventClient::decode({ bytes, true }, true);
    return 0;
}
