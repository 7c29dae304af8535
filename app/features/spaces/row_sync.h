#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

namespace zuvo {

// A list model over a list of rows that it brings to a new list with
// row-level changes: rows whose key is gone are removed, rows that moved are
// moved, new rows are inserted, and rows whose value changed get one
// dataChanged. Row needs `key` (a QString) and operator==.
template<typename Row> class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    const Row *rowAt(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
            ? &m_rows[index.row()]
            : nullptr;
    }

    void applyRows(const QList<Row> &next)
    {
        QSet<QString> keys;
        for (const Row &row : next)
            keys.insert(row.key);
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (keys.contains(m_rows[i].key))
                continue;
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const qsizetype at = indexOf(next[i].key, i);
            if (at < 0) {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, next[i]);
                endInsertRows();
                continue;
            }
            if (at != i) {
                beginMoveRows({}, int(at), int(at), {}, int(i));
                m_rows.move(at, i);
                endMoveRows();
            }
            if (!(m_rows[i] == next[i])) {
                m_rows[i] = next[i];
                const QModelIndex changed = index(int(i));
                emit dataChanged(changed, changed);
            }
        }
    }

    QList<Row> m_rows;

private:
    qsizetype indexOf(const QString &key, qsizetype from) const
    {
        for (qsizetype i = from; i < m_rows.size(); ++i) {
            if (m_rows[i].key == key)
                return i;
        }
        return -1;
    }
};

} // namespace zuvo
