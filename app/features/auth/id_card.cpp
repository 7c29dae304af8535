/*
 * Validates an identity number in three steps, each relying on the one before: the form, then the
 * birth date, then the check character. age() runs the same validation before it reads the date.
 */
#include "features/auth/id_card.h"

namespace zuvo::id_card {

namespace {

QString normalised(const QString &text)
{
    return text.trimmed().toUpper();
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts, which the subtraction of '0' in
    // checkCharacter cannot handle.
    return c >= u'0' && c <= u'9';
}

QDate birthDate(const QString &number)
{
    // The date is eight digits from index 6: four for the year, two for the month, two for the
    // day.
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = number.mid(6, 4).toInt(&yearOk);
    const int month = number.mid(10, 2).toInt(&monthOk);
    const int day = number.mid(12, 2).toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk)
        return {};
    return QDate(year, month, day); // invalid for a date the calendar lacks
}

QChar checkCharacter(const QString &number)
{
    static constexpr int weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (number.at(i).unicode() - u'0') * weights[i];
    // The remainder picks the character: 0 gives 1, 1 gives 0, and 2 gives 10, which is written as
    // X.
    const int value = (12 - sum % 11) % 11;
    return value == 10 ? QChar(u'X') : QChar(u'0' + value);
}

} // namespace

std::optional<QString> validate(const QString &text, const QDate &today)
{
    const QString number = normalised(text);
    bool formOk = number.size() == 18;
    for (int i = 0; formOk && i < 17; ++i)
        formOk = isAsciiDigit(number.at(i));
    if (formOk)
        formOk = isAsciiDigit(number.at(17)) || number.at(17) == u'X';
    if (!formOk)
        return QStringLiteral("身份证号应为 18 位数字（末位可为 X）");

    const QDate born = birthDate(number);
    if (!born.isValid() || born.year() < 1900 || born > today)
        return QStringLiteral("身份证号中的出生日期无效");

    if (number.at(17) != checkCharacter(number))
        return QStringLiteral("身份证号校验位不正确，请核对号码");
    return std::nullopt;
}

std::optional<int> age(const QString &text, const QDate &today)
{
    if (!valid(text, today))
        return std::nullopt;
    const QDate born = birthDate(normalised(text));
    int years = today.year() - born.year();
    // Someone born on 20 May 2000 is 17 on 19 May 2018 and 18 the next day.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --years;
    return years;
}

} // namespace zuvo::id_card
