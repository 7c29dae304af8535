/*
 * Presents a list of resolved cards to QML as a flat, read-only model. Whoever owns it hands over
 * a complete list through setEntries(), and data() reads single fields from it by role.
 */
#include "features/discovery/discovery_card_model.h"

namespace zuvo {

DiscoveryCardModel::DiscoveryCardModel(QObject *parent) : QAbstractListModel(parent) { }

int DiscoveryCardModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only under the root; an entry has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QHash<int, QByteArray> DiscoveryCardModel::roleNames() const
{
    return { { NameRole, "name" },
             { KeyRole, "key" },
             { DescriptionRole, "description" },
             { SpaceIdRole, "spaceId" },
             { CoverUrlRole, "coverUrl" },
             { IconUrlRole, "iconUrl" } };
}

QVariant DiscoveryCardModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() also rejects rows past the end, which keeps the at() below within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return entry.card.name;
    case KeyRole:
        return entry.card.key;
    case DescriptionRole:
        return entry.card.description;
    case SpaceIdRole:
        return entry.card.spaceId;
    case CoverUrlRole:
        return entry.coverUrl;
    case IconUrlRole:
        return entry.iconUrl;
    default:
        return {};
    }
}

// Replaces everything with a reset, so views drop their old rows and rebuild instead of receiving
// changes row by row.
void DiscoveryCardModel::setEntries(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

} // namespace zuvo
