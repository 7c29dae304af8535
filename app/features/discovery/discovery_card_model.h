#pragma once

#include "features/discovery/discovery_cards.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The cards of one discovery slot with the pictures they show resolved:
// the card's own, else its space's, else none (the view's fallback).
class DiscoveryCardModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discovery page's state")

public:
    enum Role {
        NameRole = Qt::DisplayRole, // the card's name
        KeyRole = Qt::UserRole, // the card key ("official-1")
        DescriptionRole, // one line; empty when missing
        SpaceIdRole, // the space to enter; empty when the card cannot be entered
        CoverUrlRole, // the cover picture; empty for the gradient
        IconUrlRole, // the small or row picture; empty for the forum icon
    };
    Q_ENUM(Role)

    struct Entry
    {
        discovery::Card card;
        QString coverUrl;
        QString iconUrl;
    };

    explicit DiscoveryCardModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(QList<Entry> entries);

private:
    QList<Entry> m_entries;
};

} // namespace zuvo
