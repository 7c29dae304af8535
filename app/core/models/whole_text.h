#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <optional>

namespace zuvo {

// Decides whether a WHOLE text has a shape: an id, a code, a number.
//
// Every reader of outside text (app links, stored orders, answers, typed
// amounts) checks ids and numbers through this, never with "^…$": "$" also
// matches before a final "\n", so "abc\n" would pass for "abc". The pattern
// is written without anchors; it must cover the text from its first to its
// last code unit, line breaks, U+2028 and NUL included.
class WholeText
{
public:
    explicit WholeText(const QString &pattern, QRegularExpression::PatternOptions options = {});

    bool matches(QStringView text) const { return m_pattern.match(text).hasMatch(); }
    // For the captures; hasMatch() is false unless the whole text matches.
    QRegularExpressionMatch match(const QString &text) const { return m_pattern.match(text); }

private:
    QRegularExpression m_pattern;
};

// The text as a number of 1 to `maxDigits` ASCII digits, nothing before or
// after them (no sign, space or line break); none otherwise.
std::optional<qint64> wholeDecimal(QStringView text, int maxDigits);

} // namespace zuvo
