/*
 * Makes chat messages for tests straight from field values, and changed copies of them, without a
 * server.
 */
#pragma once

#include "core/models/stoat_message.h"
#include "ulid_test_utils.h"

#include <QDateTime>

namespace zuvo::testing {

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

// Changes a copy of the fields, so the given message stays as it was. An empty change would throw
// when called.
inline StoatMessage withFields(const StoatMessage &message,
                               const std::function<void(StoatMessage::Fields &)> &change)
{
    StoatMessage::Fields fields = message.fields();
    change(fields);
    return StoatMessage(std::move(fields));
}

} // namespace zuvo::testing
