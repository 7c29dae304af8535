#pragma once

#include "core/models/stoat_member.h"
#include "state/ready/ready_snapshot.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zuvo {

// The snapshot's members as value objects, each made on its first read: a
// large account has a hundred thousand members and views show a few
// hundred, so reading them all at load costs time and tens of megabytes
// for nothing. Keyed by space id and user id, in snapshot order.
//
// A value like KeyedMap: copies share everything. The values already made
// are shared by the versions of one state and kept for an object as long
// as a version holds it, so an unchanged member keeps its value object
// (isSameAs) across edits of others. Reading is safe from any thread.
class MemberMap
{
public:
    MemberMap() = default;
    // Over the members of a snapshot; `before`'s values are kept for the
    // members whose objects are equal to its own under the same key.
    explicit MemberMap(ReadySnapshot::Members objects, const MemberMap *before = nullptr);

    // Every member object, also one that does not read (find() gives none
    // for it).
    qsizetype size() const { return m_objects.size(); }
    bool isEmpty() const { return m_objects.isEmpty(); }
    QList<MemberKey> keys() const { return m_objects.keys(); }

    // The member under `key`, or nullptr when it is missing or does not
    // read. Valid while a copy of this map lives.
    const StoatMember *find(const MemberKey &key) const;
    const StoatMember *find(const QString &serverId, const QString &userId) const
    {
        return find(ReadySnapshot::memberKey(serverId, userId));
    }
    bool contains(const MemberKey &key) const { return find(key) != nullptr; }
    StoatMember value(const MemberKey &key, const StoatMember &fallback = StoatMember()) const
    {
        const StoatMember *found = find(key);
        return found ? *found : fallback;
    }

    // The snapshot's members this map reads.
    const ReadySnapshot::Members &objects() const { return m_objects; }

    // The same state with the snapshot's members after an edit: values of
    // untouched objects are kept.
    MemberMap edited(ReadySnapshot::Members objects) const;

    // The same objects under the same keys in the same order.
    bool hasSameEntries(const MemberMap &other) const;
    // Whether both read the same: one is the other, or was made over an
    // equal snapshot's members. Such a map holds its own snapshot's objects,
    // so that the one it replaces can be freed.
    bool isSameVersionAs(const MemberMap &other) const { return m_version == other.m_version; }

private:
    class Values;

    ReadySnapshot::Members m_objects;
    std::shared_ptr<Values> m_values;
    quint64 m_version = 0; // 0: empty
};

} // namespace zuvo
