#pragma once

#include "core/widgets/emoji_table.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The emoji one grid of the picker shows: the search results while the
// trimmed query is not blank, otherwise the entries of one category.
class EmojiModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The category names in display order.
    Q_PROPERTY(QStringList categories READ categories CONSTANT)

public:
    enum Role {
        EmojiRole = Qt::DisplayRole, // the emoji text
        KeywordsRole = Qt::UserRole, // the words it is found by
    };
    Q_ENUM(Role)

    explicit EmojiModel(QObject *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return !m_query.trimmed().isEmpty(); }
    int count() const { return int(m_entries.size()); }
    static QStringList categories();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void categoryChanged();
    void queryChanged();
    void countChanged();

private:
    void refill();

    QString m_category;
    QString m_query;
    QList<EmojiEntry> m_entries;
};

} // namespace zuvo
