/*
 * Two checks that take a text only as a whole, one by an anchored pattern, the other digit by
 * digit.
 */
#include "core/models/whole_text.h"

namespace zuvo {

WholeText::WholeText(const QString &pattern, QRegularExpression::PatternOptions options)
    : m_pattern(QRegularExpression::anchoredPattern(pattern), options)
{
    m_pattern.optimize();
}

std::optional<qint64> wholeDecimal(QStringView text, int maxDigits)
{
    // Eighteen nines still fit a qint64, so the loop cannot overflow; a larger maxDigits gives
    // none for every text.
    if (text.isEmpty() || text.size() > maxDigits || maxDigits > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace zuvo
