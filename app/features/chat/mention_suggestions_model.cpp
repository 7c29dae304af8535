/*
 * Builds and holds the list of mentions offered while a name is typed. optionsFor is a pure
 * function from a query and the users to an ordered, capped list; setOptions then brings the rows
 * to that list with the smallest row changes, so a view keeps its delegates while the user types.
 */
#include "features/chat/mention_suggestions_model.h"

#include <algorithm>

namespace zuvo {

MentionSuggestionsModel::MentionSuggestionsModel(QObject *parent) : QAbstractListModel(parent) { }

int MentionSuggestionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant MentionSuggestionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MentionOption &option = m_options.at(index.row());
    switch (Role(role)) {
    case NameRole:
        return option.name;
    case IdRole:
        return option.id;
    case AvatarIdRole:
        return option.avatarId;
    case SpecialRole:
        return option.special;
    }
    return {};
}

QHash<int, QByteArray> MentionSuggestionsModel::roleNames() const
{
    return { { NameRole, "name" },
             { IdRole, "optionId" },
             { AvatarIdRole, "avatarId" },
             { SpecialRole, "special" } };
}

QList<MentionOption> MentionSuggestionsModel::optionsFor(const QString &query,
                                                         const QList<StoatUser> &users)
{
    // An empty query is contained in every word, so "@" alone offers both special entries and the
    // first four users.
    const QString q = query.toLower();
    QList<MentionOption> options;
    for (const QString &word : { QStringLiteral("everyone"), QStringLiteral("here") }) {
        if (word.contains(q))
            options.append({ word, word, {}, true });
    }
    QList<StoatUser> matching;
    for (const StoatUser &user : users) {
        if (user.username().toLower().contains(q))
            matching.append(user);
    }
    std::sort(matching.begin(), matching.end(), [](const StoatUser &a, const StoatUser &b) {
        if (a.online() != b.online())
            return a.online();
        // Names compare by character code, so "Zoe" comes before "adam" although the search itself
        // ignores case.
        return a.username() < b.username();
    });
    for (const StoatUser &user : std::as_const(matching)) {
        // Special entries are already in the list and count towards the limit: "er" matches both
        // of them and leaves room for four users.
        if (options.size() >= maxOptions)
            break;
        options.append({ user.id(), user.username(), user.avatarId().value_or(QString()), false });
    }
    return options;
}

void MentionSuggestionsModel::setOptions(QList<MentionOption> options)
{
    if (options == m_options)
        return;
    const qsizetype before = m_options.size();
    const qsizetype after = options.size();
    // Rows that stay are changed in place; the rest come or go at the end.
    if (after < before) {
        // The last row is inclusive: going from six options to four removes rows 4 and 5.
        beginRemoveRows({}, int(after), int(before) - 1);
        m_options.resize(after);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, int(before), int(after) - 1);
        // The new rows must hold their data before endInsertRows, when views may start to read
        // them.
        m_options.append(options.mid(before));
        endInsertRows();
    }
    m_options = std::move(options);
    // With no kept row there is no valid index to report.
    if (const int kept = int(std::min(before, after)); kept > 0)
        emit dataChanged(index(0), index(kept - 1));
}

} // namespace zuvo
