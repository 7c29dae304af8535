#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace zuvo::id_card {

// Checks an 18-character resident identity number (GB 11643-1999): the
// form, the birth date (1900 or later, a real date, not after today) and
// the ISO 7064 MOD 11-2 check character. The text is trimmed and put in
// upper case first. The error text to show, or none when valid.
std::optional<QString> validate(const QString &text, const QDate &today = QDate::currentDate());
inline bool valid(const QString &text, const QDate &today = QDate::currentDate())
{
    return !validate(text, today).has_value();
}
// Full years since the birth date of a valid number; none for an invalid one.
std::optional<int> age(const QString &text, const QDate &today = QDate::currentDate());

} // namespace zuvo::id_card
