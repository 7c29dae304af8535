#pragma once

#include "core/models/stoat_message.h"

#include <QDateTime>

namespace zuvo::testing {

// A ULID whose time is `at` (to the millisecond) and whose random part is
// `serial`, so ids made for later times sort later.
inline QString ulidAt(const QDateTime &at, quint64 serial = 0)
{
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    QString id(26, QLatin1Char('0'));
    quint64 ms = quint64(at.toMSecsSinceEpoch());
    for (int i = 9; i >= 0; --i, ms >>= 5)
        id[i] = QLatin1Char(alphabet[ms & 31]);
    for (int i = 25; i >= 10; --i, serial >>= 5)
        id[i] = QLatin1Char(alphabet[serial & 31]);
    return id;
}

inline StoatMessage messageAt(const QDateTime &at, const QString &author,
                              const QString &channel = QStringLiteral("C1"), quint64 serial = 0)
{
    StoatMessage::Fields fields;
    fields.id = ulidAt(at, serial);
    fields.channelId = channel;
    fields.authorId = author;
    fields.content = QStringLiteral("text");
    return StoatMessage(std::move(fields));
}

inline StoatMessage withFields(const StoatMessage &message,
                               const std::function<void(StoatMessage::Fields &)> &change)
{
    StoatMessage::Fields fields = message.fields();
    change(fields);
    return StoatMessage(std::move(fields));
}

} // namespace zuvo::testing
