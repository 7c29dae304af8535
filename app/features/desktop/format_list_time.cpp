/*
 * Turns a timestamp into the short label of a list row, choosing the form by how many calendar
 * days lie between it and now, both taken in local time.
 */
#include "features/desktop/format_list_time.h"

#include <array>

namespace zuvo {

QString formatListTime(const std::optional<QDateTime> &time, const QDateTime &now)
{
    if (!time || !time->isValid())
        return {};
    const QDateTime local = time->toLocalTime();
    const QDate date = local.date();
    const QDate today = now.toLocalTime().date();
    // This counts dates, not 24-hour spans: 23:59 seen at 00:01 gives 1, so "昨天". A time after
    // today gives a negative number and is shown as a clock time.
    const qint64 days = date.daysTo(today);
    if (days < 1)
        return local.toString(QStringLiteral("HH:mm"));
    if (days == 1)
        return QStringLiteral("昨天");
    if (days < 7) {
        static const std::array<QString, 7> weekdays = {
            QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
            QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
            QStringLiteral("周日"),
        };
        // Here days is 2 to 6, so no weekday can be mistaken for today's; dayOfWeek() runs from 1
        // (Monday) to 7 (Sunday), hence the -1.
        return weekdays[std::size_t(date.dayOfWeek() - 1)];
    }
    if (date.year() == today.year())
        return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace zuvo
