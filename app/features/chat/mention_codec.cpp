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
