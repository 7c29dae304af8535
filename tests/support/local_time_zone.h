#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QtGlobal>
#include <ctime>

namespace zuvo::testing {

// Makes local time follow the zone ianaId for the rest of the test program
// and tells whether it does. On Linux TZ decides. A Windows program takes
// the system's zone, which Wine derives from the TZ of the process that
// starts it: the test's CTest environment gives that TZ (its tests.cmake),
// and the copy Wine hands on is dropped, because the C runtime would read it
// in a format of its own.
inline bool useLocalTimeZone(const char *ianaId)
{
#ifdef Q_OS_WIN
    qunsetenv("TZ");
    _tzset();
#else
    qputenv("TZ", ianaId);
    tzset();
#endif
    const QTimeZone zone(ianaId);
    for (const int month : { 1, 7 }) {
        const QDateTime local(QDate(2024, month, 15), QTime(12, 0));
        if (local.offsetFromUtc() != zone.offsetFromUtc(local))
            return false;
    }
    return true;
}

} // namespace zuvo::testing
