#include "features/chat/mention_codec.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace zuvo {

QString decodeMentions(const QString &text, const QHash<QString, QString> &idToName)
{
    return decodeMentions(text, [&idToName](const QString &id) -> std::optional<QString> {
        const auto name = idToName.constFind(id);
        return name == idToName.cend() ? std::nullopt : std::optional(*name);
    });
}

QString decodeMentions(const QString &text,
                       const std::function<std::optional<QString>(const QString &id)> &nameOf)
{
    if (!text.contains(QLatin1String("<@")) || !nameOf)
        return text;
    static const QRegularExpression token(QStringLiteral("<@([A-Za-z0-9_-]+)>"));
    QString decoded;
    qsizetype copiedUpTo = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QString> name = nameOf(match.captured(1));
        if (!name)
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
    if (names.isEmpty())
        return text;
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });

    // One pass over the typed text with every name at once: a token already
    // written is never read again, so a name that looks like an id cannot
    // be encoded inside another token. The alternatives are tried longest
    // first. \w is spelled out: the boundary is ASCII word characters only,
    // so Chinese text right before or after a name does not hide it.
    QString alternatives;
    for (const QString &name : std::as_const(names)) {
        if (!alternatives.isEmpty())
            alternatives += QLatin1Char('|');
        alternatives += QRegularExpression::escape(name);
    }
    const QRegularExpression typed(QStringLiteral("(?<![A-Za-z0-9_@])@(") + alternatives
                                   + QStringLiteral(")(?![A-Za-z0-9_])"));
    QString encoded;
    qsizetype copiedUpTo = 0;
    for (QRegularExpressionMatchIterator it = typed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        encoded += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        // Inserted literally: an id is never read as a back-reference.
        encoded += QStringLiteral("<@") + nameToId.value(match.captured(1)) + QLatin1Char('>');
        copiedUpTo = match.capturedEnd();
    }
    if (copiedUpTo == 0)
        return text;
    encoded += QStringView(text).mid(copiedUpTo);
    return encoded;
}

} // namespace zuvo
