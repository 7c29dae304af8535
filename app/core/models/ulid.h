#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace zuvo {

// The time a ULID carries in its first ten characters, as local time; none
// for ids that are not ULIDs (too short, outside the alphabet, or zero).
std::optional<QDateTime> ulidToDate(QStringView id);

} // namespace zuvo
