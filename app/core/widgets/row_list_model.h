#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace zuvo {

// A row's key: its key() or its key member.
template<typename Row> QString rowKey(const Row &row)
{
    if constexpr (requires { row.key(); })
        return row.key();
    else
        return row.key;
}

// A list model over a list of value rows, each with a key (key() or a key
// member) and operator==. applyRows brings the rows to a new list with
// row-level changes only, never a reset, so views keep their delegates and
// scroll position:
// - rows with the same keys at both ends stay;
// - between them, rows whose key is gone are removed and new ones inserted,
//   each run of neighbours in one signal, and rows that changed place are
//   moved;
// - a row whose value changed gets one dataChanged.
// Models that implement rowData() get data() and multiData() from here;
// a model may still override data() or multiData() itself.
template<typename Row> class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const Row *row = rowAt(index);
        return row ? rowData(*row, role) : QVariant();
    }
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override
    {
        for (QModelRoleData &roleData : roleDataSpan)
            roleData.setData(data(index, roleData.role()));
    }

    const QList<Row> &rows() const { return m_rows; }

protected:
    // The value of one role of a row; nothing for an unknown role.
    virtual QVariant rowData(const Row &row, int role) const
    {
        Q_UNUSED(row)
        Q_UNUSED(role)
        return {};
    }

    const Row *rowAt(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
            ? &m_rows[index.row()]
            : nullptr;
    }

    void applyRows(const QList<Row> &next)
    {
        const qsizetype shortest = std::min(m_rows.size(), next.size());
        qsizetype prefix = 0;
        while (prefix < shortest && rowKey(m_rows[prefix]) == rowKey(next[prefix]))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shortest - prefix
               && rowKey(m_rows[m_rows.size() - 1 - suffix])
                   == rowKey(next[next.size() - 1 - suffix]))
            ++suffix;
        const qsizetype nextEnd = next.size() - suffix;

        // How often each key of the middle is wanted; a key listed twice
        // keeps two rows.
        QHash<QString, qsizetype> wanted;
        for (qsizetype i = prefix; i < nextEnd; ++i)
            ++wanted[rowKey(next[i])];
        // Rows no longer wanted go, from the end, a run at a time.
        QHash<QString, qsizetype> kept;
        QList<bool> keep(m_rows.size() - suffix - prefix);
        for (qsizetype i = prefix; i < m_rows.size() - suffix; ++i) {
            const QString key = rowKey(m_rows[i]);
            keep[i - prefix] = kept.value(key) < wanted.value(key);
            if (keep[i - prefix])
                ++kept[key];
        }
        for (qsizetype end = m_rows.size() - suffix; end > prefix;) {
            if (keep[end - 1 - prefix]) {
                --end;
                continue;
            }
            qsizetype first = end - 1;
            while (first > prefix && !keep[first - 1 - prefix])
                --first;
            beginRemoveRows({}, int(first), int(end - 1));
            m_rows.remove(first, end - first);
            endRemoveRows();
            end = first;
        }

        // The rows left are wanted: put each in its place, insert new ones.
        for (qsizetype i = prefix; i < nextEnd;) {
            const QString key = rowKey(next[i]);
            if (kept.value(key) == 0) {
                qsizetype last = i + 1;
                while (last < nextEnd && kept.value(rowKey(next[last])) == 0)
                    ++last;
                beginInsertRows({}, int(i), int(last - 1));
                m_rows.insert(i, last - i, Row());
                std::copy(next.begin() + i, next.begin() + last, m_rows.begin() + i);
                endInsertRows();
                i = last;
                continue;
            }
            --kept[key];
            if (rowKey(m_rows[i]) != key) {
                qsizetype from = i + 1;
                while (rowKey(m_rows[from]) != key)
                    ++from;
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_rows.move(from, i);
                endMoveRows();
            }
            ++i;
        }

        for (qsizetype i = 0; i < next.size(); ++i) {
            if (m_rows[i] == next[i])
                continue;
            m_rows[i] = next[i];
            const QModelIndex changed = index(int(i));
            emit dataChanged(changed, changed);
        }
    }

    QList<Row> m_rows;
};

} // namespace zuvo
