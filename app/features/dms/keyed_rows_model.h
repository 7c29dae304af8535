#pragma once

#include <QAbstractListModel>
#include <QList>

namespace zuvo {

// A list model whose rows are values with a key. A new list is published as
// row removals, moves and inserts plus dataChanged for the rows whose value
// changed, so views keep their delegates and scroll position.
// Row needs `QString key() const` and operator==.
template<typename Row> class KeyedRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Row> &rows() const { return m_rows; }

protected:
    void publishRows(const QList<Row> &next)
    {
        QStringList nextKeys;
        for (const Row &row : next)
            nextKeys << row.key();
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (nextKeys.contains(m_rows.at(i).key()))
                continue;
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (i < m_rows.size() && m_rows.at(i).key() == nextKeys.at(i))
                continue;
            qsizetype from = -1;
            for (qsizetype j = i + 1; j < m_rows.size() && from < 0; ++j) {
                if (m_rows.at(j).key() == nextKeys.at(i))
                    from = j;
            }
            if (from >= 0) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_rows.move(from, i);
                endMoveRows();
            } else {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, next.at(i));
                endInsertRows();
            }
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (m_rows.at(i) == next.at(i))
                continue;
            m_rows[i] = next.at(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }

private:
    QList<Row> m_rows;
};

} // namespace zuvo
