#include "state/derived/member_map.h"

#include <QSet>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zuvo {

// The value objects made so far, by the JSON they were read from. An entry
// holds its JSON, so no other can take its identity while it is there; an
// entry of a changed member whose object only the entry holds is out of
// every map and is dropped when the table has grown. (Members read from a
// Ready share its text: their entries go with the map's values.)
class MemberMap::Values
{
public:
    const StoatMember *find(const MemberKey &key, const MemberJson &json)
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_entries.find(json.identity());
        if (it == m_entries.end()) {
            sweepIfGrown();
            it = m_entries.emplace(json.identity(), Entry { json, key, read(json.object(key)) })
                     .first;
        }
        return it->second.member ? &*it->second.member : nullptr;
    }

    // Takes `from`'s values whose objects are equal to `objects`' under
    // the same key.
    void keepFrom(Values &from, const ReadySnapshot::Members &objects)
    {
        std::vector<Entry> kept;
        {
            const std::lock_guard lock(from.m_mutex);
            for (const auto &[identity, entry] : from.m_entries) {
                const MemberJson *now = objects.find(entry.key);
                if (now && MemberJson::equal(*now, entry.json, entry.key))
                    kept.push_back(Entry { *now, entry.key, entry.member });
            }
        }
        const std::lock_guard lock(m_mutex);
        for (Entry &entry : kept)
            m_entries.emplace(entry.json.identity(), std::move(entry));
    }

private:
    struct Entry
    {
        MemberJson json;
        MemberKey key;
        std::optional<StoatMember> member; // none: the object does not read
    };

    std::optional<StoatMember> read(const JsonObjectPtr &object)
    {
        if (!object)
            return std::nullopt;
        try {
            StoatMember member = StoatMember::fromJson(*object);
            // Members of a space name the same space and roles: one text each.
            StoatMember::Fields fields = member.fields();
            fields.serverId = shared(fields.serverId);
            for (QString &role : fields.roles)
                role = shared(role);
            return StoatMember(std::move(fields));
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    QString shared(const QString &text)
    {
        const auto it = m_texts.constFind(text);
        if (it != m_texts.constEnd())
            return *it;
        m_texts.insert(text);
        return text;
    }

    void sweepIfGrown()
    {
        if (m_entries.size() < m_sweepAt)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.json.isOnlyHolder())
                it = m_entries.erase(it);
            else
                ++it;
        }
        m_sweepAt = std::max<std::size_t>(256, m_entries.size() * 2);
    }

    std::mutex m_mutex;
    std::unordered_map<const void *, Entry> m_entries;
    QSet<QString> m_texts;
    std::size_t m_sweepAt = 256;
};

namespace {

quint64 nextVersion()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

} // namespace

MemberMap::MemberMap(ReadySnapshot::Members objects, const MemberMap *before)
    : m_objects(std::move(objects)), m_values(std::make_shared<Values>())
{
    if (before && before->m_values)
        m_values->keepFrom(*before->m_values, m_objects);
    m_version = before && hasSameEntries(*before) ? before->m_version
        : m_objects.isEmpty()                     ? 0
                                                  : nextVersion();
}

const StoatMember *MemberMap::find(const MemberKey &key) const
{
    const MemberJson *json = m_objects.find(key);
    if (!json)
        return nullptr;
    return m_values->find(key, *json);
}

MemberMap MemberMap::edited(ReadySnapshot::Members objects) const
{
    MemberMap map;
    map.m_objects = std::move(objects);
    map.m_values = m_values ? m_values : std::make_shared<Values>();
    map.m_version = map.m_objects.isEmpty() ? 0 : nextVersion();
    return map;
}

bool MemberMap::hasSameEntries(const MemberMap &other) const
{
    if (m_objects.isSharedWith(other.m_objects))
        return true;
    if (m_objects.size() != other.m_objects.size())
        return false;
    for (auto left = m_objects.begin(), right = other.m_objects.begin(); left != m_objects.end();
         ++left, ++right) {
        if (left.key() != right.key() || !MemberJson::equal(*left, *right, left.key()))
            return false;
    }
    return true;
}

} // namespace zuvo
