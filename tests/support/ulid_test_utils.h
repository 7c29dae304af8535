#pragma once

#include <QDateTime>
#include <QString>

namespace zuvo::testing {

// A message id as the server makes them: the time `at` (to the
// millisecond), then `serial` as its random part, so ids made for later
// times sort later.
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

} // namespace zuvo::testing
