/*
 * Feeds a QML grid with emoji rows. A change of category or query emits its own signal and then
 * refills one list, from a search if the query has visible text, else from the matching category.
 * An unknown category leaves the list empty.
 */
#include "core/widgets/emoji_model.h"

namespace zuvo {

EmojiModel::EmojiModel(QObject *parent) : QAbstractListModel(parent) { }

void EmojiModel::setCategory(const QString &category)
{
    if (m_category == category)
        return;
    m_category = category;
    emit categoryChanged();
    refill();
}

void EmojiModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    refill();
}

QStringList EmojiModel::categories()
{
    QStringList names;
    for (const EmojiCategory &category : emojiTable())
        names.append(category.name);
    return names;
}

void EmojiModel::refill()
{
    QList<EmojiEntry> entries;
    if (searching()) {
        entries = searchEmoji(m_query);
    } else {
        for (const EmojiCategory &category : emojiTable()) {
            if (category.name == m_category)
                entries = category.entries;
        }
    }
    // Compared before the move below empties the new list's claim to its size; the signal waits
    // until the reset has ended, so its handlers read the new rows.
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int EmojiModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant EmojiModel::data(const QModelIndex &index, int role) const
{
    // Rejects stale or foreign indexes, since at() requires a row inside the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EmojiEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EmojiRole:
        return entry.emoji;
    case KeywordsRole:
        return entry.keywords;
    default:
        return {};
    }
}

QHash<int, QByteArray> EmojiModel::roleNames() const
{
    return { { EmojiRole, "emoji" }, { KeywordsRole, "keywords" } };
}

} // namespace zuvo
