/*
 * Applies writes to the snapshot copy that the edit owns and notes the keys they touch in a
 * ReadyChange beside it. A set notes its key even when the new content equals the old, while a
 * removal notes one only if the snapshot held the entry, so a failed removal leaves the change
 * empty. The cascade goes through the same single removals, so its channels and members are noted
 * the same way.
 */
#include "state/ready/ready_edit.h"

#include "core/models/json_reader.h"

namespace zuvo {

void ReadyEdit::setUser(const QString &id, JsonObjectPtr object)
{
    m_snapshot.setUser(id, std::move(object));
    m_change.users.insert(id);
}

bool ReadyEdit::removeUser(const QString &id)
{
    if (!m_snapshot.removeUser(id))
        return false;
    m_change.users.insert(id);
    return true;
}

bool ReadyEdit::removeServer(const QString &id)
{
    if (!m_snapshot.removeServer(id))
        return false;
    m_change.servers.insert(id);
    return true;
}

void ReadyEdit::setServer(const QString &id, JsonObjectPtr object)
{
    m_snapshot.setServer(id, std::move(object));
    m_change.servers.insert(id);
}

void ReadyEdit::setChannel(const QString &id, JsonObjectPtr object)
{
    m_snapshot.setChannel(id, std::move(object));
    m_change.channels.insert(id);
}

bool ReadyEdit::removeChannel(const QString &id)
{
    if (!m_snapshot.removeChannel(id))
        return false;
    m_change.channels.insert(id);
    return true;
}

void ReadyEdit::setMember(JsonObjectPtr member)
{
    // The key is read first because the move below gives the member away.
    const ReadySnapshot::MemberId id = memberKeyOf(*member);
    if (m_snapshot.setMember(std::move(member)))
        m_change.memberSpaces.insert(id.serverId);
    m_change.members.insert(id);
}

bool ReadyEdit::removeMember(const QString &serverId, const QString &userId)
{
    if (!m_snapshot.removeMember(serverId, userId))
        return false;
    m_change.members.insert(ReadySnapshot::memberKey(serverId, userId));
    m_change.memberSpaces.insert(serverId);
    return true;
}

void ReadyEdit::removeServerCascade(const QString &id)
{
    const boost::json::object *space = m_snapshot.server(id);
    if (!space)
        return;
    // The texts are copied out before the removal, since the space belongs to the snapshot entry
    // that removeServer drops and may be freed with it.
    const QStringList channelIds = textsOf(*space, "channels");
    removeServer(id);
    for (const QString &channelId : channelIds)
        removeChannel(channelId);
    // The loop runs over its own copy, because each removeMember edits the snapshot's id set for
    // this space and drops that set with the last member.
    const ReadySnapshot::UserIds userIds = m_snapshot.spaceMembers().value(id);
    for (auto it = userIds.begin(); it != userIds.end(); ++it)
        removeMember(id, it.key());
}

QStringList ReadyEdit::textsOf(const boost::json::object &object, std::string_view key)
{
    QStringList texts;
    const boost::json::value *value = json::field(object, key);
    if (!value || !value->is_array())
        return texts;
    texts.reserve(qsizetype(value->get_array().size()));
    for (const boost::json::value &element : value->get_array())
        texts.append(json::textOf(element));
    return texts;
}

} // namespace zuvo
