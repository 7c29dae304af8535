// One received frame of the event link, as text and as binary, and a Ready
// read from it.
#include "core/models/json_reader.h"
#include "core/ws/event_client.h"
#include "core/ws/event_frame.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QString>

using namespace zuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeTextFrame(QString::fromUtf8(bytes));
    if (std::optional<boost::json::object> frame = decodeBinaryFrame(bytes)) {
        try {
            const ReadyData ready = ReadyData::fromJson(*frame);
            Q_UNUSED(ready);
        } catch (const JsonTypeError &) { }
    }
    return 0;
}
