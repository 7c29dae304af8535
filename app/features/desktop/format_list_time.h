#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace zuvo {

// The short time of a channel or DM row, in local time: "09:05" today (or
// later), "昨天", the weekday ("周一"…"周日") within the last week, "3/7"
// earlier this year, "2023/3/7" before. No time gives "".
QString formatListTime(const std::optional<QDateTime> &time,
                       const QDateTime &now = QDateTime::currentDateTime());

} // namespace zuvo
