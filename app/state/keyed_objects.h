#pragma once

#include <QHash>
#include <QJSEngine>
#include <QPointer>
#include <QString>
#include <utility>

namespace zuvo {

// The per-key objects a controller hands to views. An object is built on the
// first request for its key and kept while something holds it: it has no
// parent and belongs to the QML engine that receives it, which deletes it
// once no binding or property refers to it; the next request builds a fresh
// one. Objects that never reached an engine go with their owner. C++ code
// that keeps one holds it in a QPointer.
template<typename Entry> class KeyedObjects
{
public:
    KeyedObjects() = default;
    KeyedObjects(const KeyedObjects &) = delete;
    KeyedObjects &operator=(const KeyedObjects &) = delete;
    ~KeyedObjects()
    {
        for (const QPointer<Entry> &entry : std::as_const(m_entries))
            delete entry.data();
    }

    // The key's object while one is held, else nullptr.
    Entry *find(const QString &key) const { return m_entries.value(key).data(); }

    // The key's object; `make()` builds a new one, holding the key's current
    // value.
    template<typename Make> Entry *obtain(const QString &key, Make make)
    {
        if (Entry *entry = find(key))
            return entry;
        Entry *entry = make();
        QJSEngine::setObjectOwnership(entry, QJSEngine::JavaScriptOwnership);
        m_entries.insert(key, entry);
        return entry;
    }

    // Calls `visit(key, entry)` for every object still held. A visit may
    // request new objects: it walks a copy of the index.
    template<typename Visit> void forEach(Visit visit) const
    {
        const QHash<QString, QPointer<Entry>> entries = m_entries;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (Entry *entry = it.value().data())
                visit(it.key(), entry);
        }
    }

private:
    QHash<QString, QPointer<Entry>> m_entries;
};

} // namespace zuvo
