#pragma once

#include "core/api/space_records.h"
#include "core/models/stoat_user.h"
#include "state/events/event_router.h"
#include "state/ready/ready_edit.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

namespace zuvo {

class DerivedState;

// Keeps the Ready snapshot current between two Ready frames: applies the
// server's change events to it, and merges the full member list of the
// space the user looks at, fetched from the chat server. It publishes
// through the derived state, which it also reads (selections, maps, user
// cache, the signed-in user's id).
class ReadySync : public QObject
{
    Q_OBJECT

public:
    // The chat server operations the sync uses, resolved on the client that
    // is current when they are called. A missing one fails every call.
    struct Fetchers
    {
        // StoatClient::fetchServerMembersRaw: the space's full member list
        // and its users.
        std::function<QCoro::Task<ServerMembersRaw>(QString serverId)> serverMembersRaw;
        std::function<QCoro::Task<StoatUser>(QString userId)> user;
    };

    // Installs the listeners and fetches the member list of the current
    // space. None of the listeners is called for the values present now.
    ReadySync(DerivedState &state, Fetchers fetchers, QObject *parent = nullptr);
    ~ReadySync() override;

    void setFetchers(Fetchers fetchers) { m_fetchers = std::move(fetchers); }

    // Applies one server event to the current snapshot (lastEventProvider's
    // listener). Nothing without a snapshot.
    void applyEvent(EventRouter::SnapshotChange kind, const boost::json::object &event);

    // The selected space; else the space of the selected channel; else the
    // first space; else none.
    std::optional<QString> currentServerId() const;
    // Fetches and merges the space's member list unless it is fetched or
    // being fetched already.
    void hydrateServerMembers(const QString &serverId);
    // Spaces whose member list is fetched or being fetched.
    const QSet<QString> &hydrated() const { return m_hydrated; }

private:
    static QCoro::Task<void> hydrateTask(QPointer<ReadySync> self, QString serverId);
    static QCoro::Task<void> fetchJoinedUserTask(QPointer<ReadySync> self, QString userId);

    void onReadyChanged();
    void mergeMembers(const QString &serverId, const ServerMembersRaw &answer);
    void applyPresence(const boost::json::object &event);

    bool serverUpdate(ReadyEdit &edit, const boost::json::object &event);
    bool serverCreate(ReadyEdit &edit, const boost::json::object &event);
    bool channelCreate(ReadyEdit &edit, const boost::json::object &event);
    bool channelUpdate(ReadyEdit &edit, const boost::json::object &event);
    bool channelDelete(ReadyEdit &edit, const boost::json::object &event);
    bool memberJoin(ReadyEdit &edit, const boost::json::object &event);
    bool memberLeave(ReadyEdit &edit, const boost::json::object &event);
    bool memberUpdate(ReadyEdit &edit, const boost::json::object &event);
    bool roleUpdate(ReadyEdit &edit, const boost::json::object &event);
    bool roleDelete(ReadyEdit &edit, const boost::json::object &event);
    bool userUpdate(ReadyEdit &edit, const boost::json::object &event);

    std::optional<QString> selfId() const;

    DerivedState &m_state;
    Fetchers m_fetchers;
    QSet<QString> m_hydrated;
};

} // namespace zuvo
