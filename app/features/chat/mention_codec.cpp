#include "features/chat/mention_codec.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace zuvo {

namespace {

// QString::replace would read "\\1" in the replacement as a back-reference;
// ids and names are inserted literally.
QString replaceLiterally(const QString &text, const QRegularExpression &pattern,
                         const QString &replacement)
{
    QString result;
    qsizetype copiedUpTo = 0;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += replacement;
        copiedUpTo = match.capturedEnd();
    }
    if (copiedUpTo == 0)
        return text;
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

} // namespace

QString decodeMentions(const QString &text, const QHash<QString, QString> &idToName)
{
    if (!text.contains(QLatin1String("<@")))
        return text;
    static const QRegularExpression token(QStringLiteral("<@([A-Za-z0-9_-]+)>"));
    QString decoded;
    decoded.reserve(text.size());
    qsizetype copiedUpTo = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto name = idToName.constFind(match.captured(1));
        if (name == idToName.cend())
            continue;
        decoded += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        decoded += QLatin1Char('@') + *name;
        copiedUpTo = match.capturedEnd();
    }
    if (copiedUpTo == 0)
        return text;
    decoded += QStringView(text).mid(copiedUpTo);
    return decoded;
}

QString encodeMentions(const QString &text, const QHash<QString, QString> &nameToId)
{
    if (!text.contains(QLatin1Char('@')) || nameToId.isEmpty())
        return text;

    // Only names typed in the text can match; the rest cost no pattern.
    QList<QString> names;
    for (auto it = nameToId.cbegin(); it != nameToId.cend(); ++it) {
        if (!it.key().isEmpty() && !it.value().isEmpty()
            && text.contains(QLatin1Char('@') + it.key()))
            names.append(it.key());
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });

    QString encoded = text;
    for (const QString &name : std::as_const(names)) {
        // \w is spelled out: the boundary is ASCII word characters only, so
        // Chinese text right before or after a name does not hide it.
        const QRegularExpression typed(QStringLiteral("(?<![A-Za-z0-9_@])@")
                                       + QRegularExpression::escape(name)
                                       + QStringLiteral("(?![A-Za-z0-9_])"));
        encoded = replaceLiterally(encoded, typed,
                                   QStringLiteral("<@") + nameToId.value(name) + QLatin1Char('>'));
    }
    return encoded;
}

} // namespace zuvo
