#pragma once

#include "state/ready/ready_change.h"
#include "state/ready/ready_snapshot.h"

#include <QStringList>

namespace zuvo {

// Changes one snapshot into the next and notes what changed, so that the
// derived state updates only those entries. The base snapshot stays as it
// was.
class ReadyEdit
{
public:
    explicit ReadyEdit(ReadySnapshot base) : m_snapshot(std::move(base)) { }

    const ReadySnapshot &snapshot() const { return m_snapshot; }
    const ReadyChange &change() const { return m_change; }

    void setUser(const QString &id, JsonObjectPtr object);
    bool removeUser(const QString &id);
    void setServer(const QString &id, JsonObjectPtr object);
    bool removeServer(const QString &id);
    void setChannel(const QString &id, JsonObjectPtr object);
    bool removeChannel(const QString &id);
    // Under the member's own "_id".
    void setMember(JsonObjectPtr member);
    bool removeMember(const QString &serverId, const QString &userId);

    // Removes the space, the channels that its "channels" lists and every
    // member of it; nothing for an unknown space. Channels of the space
    // that it does not list stay.
    void removeServerCascade(const QString &id);

    // The text form of each element of the array under `key`; empty when
    // the key is missing or holds no array.
    static QStringList textsOf(const boost::json::object &object, std::string_view key);

private:
    ReadySnapshot m_snapshot;
    ReadyChange m_change;
};

} // namespace zuvo
