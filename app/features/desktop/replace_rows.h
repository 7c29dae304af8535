#pragma once

#include <QList>
#include <QModelIndex>
#include <algorithm>

namespace zuvo {

// Turns a list model's rows into `next` with the fewest signals a simple
// diff finds: rows whose keys match at both ends are kept (and get a
// dataChanged when their value differs), the rows between are removed and
// inserted. One changed row gives one dataChanged; switching to unrelated
// rows gives one removal and one insertion. The model declares this
// function a friend: it calls the model's protected row signals.
template<typename Model, typename Row>
void replaceRows(Model &model, QList<Row> &rows, QList<Row> next)
{
    const qsizetype shortest = std::min(rows.size(), next.size());
    qsizetype prefix = 0;
    while (prefix < shortest && rows[prefix].key() == next[prefix].key())
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shortest - prefix
           && rows[rows.size() - 1 - suffix].key() == next[next.size() - 1 - suffix].key())
        ++suffix;

    const qsizetype removed = rows.size() - prefix - suffix;
    if (removed > 0) {
        model.beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        rows.remove(prefix, removed);
        model.endRemoveRows();
    }
    const qsizetype inserted = next.size() - prefix - suffix;
    if (inserted > 0) {
        model.beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        rows.insert(prefix, inserted, Row());
        std::move(next.begin() + prefix, next.begin() + prefix + inserted, rows.begin() + prefix);
        model.endInsertRows();
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i >= prefix && i < prefix + inserted)
            continue;
        if (!(rows[i] == next[i])) {
            rows[i] = std::move(next[i]);
            const QModelIndex changed = model.index(int(i), 0);
            emit model.dataChanged(changed, changed);
        }
    }
}

} // namespace zuvo
