#pragma once

#include "core/storage/safe_storage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace zuvo::realname_store {

// Remembers on this device that a real-name verification was accepted,
// keeping only the masked name: never the identity number.
inline const QString verifiedKey = QStringLiteral("realname_verified");
inline const QString maskedNameKey = QStringLiteral("realname_name_masked");

// The first character, then one "*" per further character.
QString mask(const QString &name);

// Stores the masked name, then the mark.
QCoro::Task<void> save(SafeStorage storage, QString name);
// The stored masked name while the mark is set; none otherwise.
QCoro::Task<std::optional<QString>> verifiedName(SafeStorage storage);

} // namespace zuvo::realname_store
