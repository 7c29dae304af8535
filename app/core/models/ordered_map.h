#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zuvo {

// A text-keyed map that keeps the order in which keys first arrived, as the
// server's JSON objects give them (reactions, roles, permission overrides).
// Replacing a key's value keeps its place. Implicitly shared through QList;
// lookups are linear, which suits the handful of entries these maps hold.
template<typename V> class OrderedMap
{
public:
    using Entry = QPair<QString, V>;
    using const_iterator = typename QList<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool contains(const QString &key) const { return indexOf(key) >= 0; }

    // The value under `key`, or nullptr.
    const V *find(const QString &key) const
    {
        const qsizetype index = indexOf(key);
        return index < 0 ? nullptr : &m_entries.at(index).second;
    }

    V value(const QString &key, const V &fallback = V()) const
    {
        const V *found = find(key);
        return found ? *found : fallback;
    }

    void insert(const QString &key, const V &value)
    {
        const qsizetype index = indexOf(key);
        if (index < 0)
            m_entries.append(Entry(key, value));
        else
            m_entries[index].second = value;
    }

    bool remove(const QString &key)
    {
        const qsizetype index = indexOf(key);
        if (index < 0)
            return false;
        m_entries.removeAt(index);
        return true;
    }

    QStringList keys() const
    {
        QStringList result;
        result.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            result.append(entry.first);
        return result;
    }

    const QList<Entry> &entries() const { return m_entries; }
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    qsizetype indexOf(const QString &key) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).first == key)
                return i;
        }
        return -1;
    }

    QList<Entry> m_entries;
};

} // namespace zuvo
