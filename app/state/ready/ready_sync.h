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
#include <optional>

namespace zuvo {

class DerivedState;
class StoatClient;

// Keeps the Ready snapshot current between two Ready frames: applies the
// server's change events to it, and merges the full member list of the
// space the user looks at, fetched from the chat server. It publishes
// through the derived state, which it also reads (selections, maps, user
// cache, the signed-in user's id).
class ReadySync : public QObject
{
    Q_OBJECT

public:
    // Installs the listeners and fetches the member list of the current
    // space through `client`. None of the listeners is called for the
    // values present now. Without a client nothing is fetched: the sync
    // only applies events (tools that replay them offline).
    ReadySync(DerivedState &state, StoatClient *client, QObject *parent = nullptr);
    ~ReadySync() override;

    // Applies one server event to the current snapshot (lastEventProvider's
    // listener). Nothing without a snapshot. A failure is logged and skips
    // the event; it never reaches the caller.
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

    void applyEventUnguarded(EventRouter::SnapshotChange kind, const boost::json::object &event);
    void onReadyChanged();
    void mergeMembers(const QString &serverId, const ServerMembersRaw &answer);
    void applyPresence(const boost::json::object &event);

    bool spaceUpdate(ReadyEdit &edit, const boost::json::object &event);
    bool spaceCreate(ReadyEdit &edit, const boost::json::object &event);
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
    const QPointer<StoatClient> m_client;
    QSet<QString> m_hydrated;
};

} // namespace zuvo
