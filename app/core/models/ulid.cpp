#include "core/models/ulid.h"

namespace zuvo {

std::optional<QDateTime> ulidToDate(QStringView id)
{
    // Crockford's base 32 without the lenient I/L/O/U mappings: ids the
    // server makes never contain them, so such an id is not a ULID.
    static constexpr QStringView alphabet = u"0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    if (id.size() < 10)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        // ASCII only: Unicode case rules would turn "ſ" into "S".
        const QChar c = id[i];
        if (c.unicode() > 0x7F)
            return std::nullopt;
        const qsizetype digit = alphabet.indexOf(c.toUpper());
        if (digit < 0)
            return std::nullopt;
        value = value * 32 + digit;
    }
    if (value < 1)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(value).toLocalTime();
}

} // namespace zuvo
