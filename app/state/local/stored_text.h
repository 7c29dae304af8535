#pragma once

#include "core/storage/safe_storage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <boost/json/value.hpp>
#include <optional>

namespace zuvo {

// Reads one key; none when it is missing or the store could not answer, so
// a restore always ends and never holds back the changes waiting for it.
QCoro::Task<std::optional<QString>> readStoredText(SafeStorage storage, QString key);

// Writes one key of the store and tells whether it was stored. The value is
// never logged: drafts and queued messages are the user's own words.
QCoro::Task<bool> writeStoredText(SafeStorage storage, QString key, QString text);

// The stored text read as JSON; none when it is not JSON at all.
std::optional<boost::json::value> parseStoredJson(const QString &text);

} // namespace zuvo
