#pragma once

#include "core/storage/safe_storage.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zuvo {

// Writes one key of the store and tells whether it was stored. The value is
// never logged: drafts and queued messages are the user's own words.
QCoro::Task<bool> writeStoredText(SafeStorage storage, QString key, QString text);

} // namespace zuvo
