/*
 * Keeps one row per joined space with its unread sum, and a separate sum for the channels that
 * spaceOf() assigns to no space. A change of spaces or channels runs rebuild(), which sums from
 * nothing; a change of counts runs onCountsChanged(), which applies differences to the sums
 * already held. Both leave m_counts equal to the counts the sums were made from, and the next
 * difference is taken against it.
 */
#include "features/desktop/desktop_rail_model.h"

#include "core/widgets/avatar_look.h"

namespace zuvo {

DesktopRailModel::DesktopRailModel(QObject *parent) : RowListModel(parent) { }

void DesktopRailModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_session) {
        m_connections << connect(m_session->derived(), &DerivedState::serversChanged, this,
                                 &DesktopRailModel::rebuild)
                      << connect(m_session->derived(), &DerivedState::channelsChanged, this,
                                 &DesktopRailModel::rebuild)
                      << connect(m_session->unread(), &UnreadController::stateChanged, this,
                                 &DesktopRailModel::onCountsChanged);
    }
    emit sessionChanged();
    rebuild();
}

// Needs a session. The result is empty for an unknown channel, one without a space, one whose
// space is not joined, and one its space does not list; their unread counts all go to the DM sum.
QString DesktopRailModel::spaceOf(const QString &channelId) const
{
    const DerivedState *derived = m_session->derived();
    const StoatChannel *channel = derived->channels().find(channelId);
    if (!channel || !channel->serverId())
        return {};
    const StoatServer *space = derived->servers().find(*channel->serverId());
    return space && space->channelIds().contains(channelId) ? space->id() : QString();
}

void DesktopRailModel::rebuild()
{
    // The sums below are made from this stored copy, so that sums and baseline agree when
    // onCountsChanged() next compares.
    m_counts = m_session ? m_session->unread()->counts() : QMap<QString, int>();
    m_unreadBySpace.clear();
    int dmUnread = 0;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        const QString space = m_session ? spaceOf(it.key()) : QString();
        if (space.isEmpty())
            dmUnread += it.value();
        else
            m_unreadBySpace[space] += it.value();
    }
    QList<DesktopRailRow> next;
    if (m_session) {
        // A space without unread channels has no entry in the hash, and value() gives 0 for it.
        for (const StoatServer &space : m_session->derived()->servers())
            next.append({ space.id(), space.name(), space.iconId().value_or(QString()),
                          m_unreadBySpace.value(space.id()) });
    }
    applyRows(next);
    if (dmUnread != m_dmUnread) {
        m_dmUnread = dmUnread;
        emit dmUnreadChanged();
    }
}

void DesktopRailModel::onCountsChanged()
{
    // With old counts {a: 3, b: 1} and new counts {a: 5, c: 2}, the first loop adds 2 for a and -1
    // for b, since a missing key reads as 0; the second adds 2 for c.
    const QMap<QString, int> counts = m_session->unread()->counts();
    // Only the channels whose counts differ: both maps hold just the
    // channels with something unread.
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        const int now = counts.value(it.key());
        if (now != it.value())
            addUnread(it.key(), now - it.value());
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!m_counts.contains(it.key()))
            addUnread(it.key(), it.value());
    }
    // Replaced last, because both loops compare with the old counts.
    m_counts = counts;
}

// The delta may be negative, as when a channel is read.
void DesktopRailModel::addUnread(const QString &channelId, int delta)
{
    const QString space = spaceOf(channelId);
    if (space.isEmpty()) {
        m_dmUnread += delta;
        emit dmUnreadChanged();
        return;
    }
    m_unreadBySpace[space] += delta;
    publishSpace(space);
}

// Writes the new sum into the row in place and names the unread role alone, so delegates need not
// read the others again. A space without a row is passed over; its sum stays in the hash.
void DesktopRailModel::publishSpace(const QString &serverId)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].serverId != serverId)
            continue;
        m_rows[i].unread = m_unreadBySpace.value(serverId);
        emit dataChanged(index(int(i)), index(int(i)), { UnreadRole });
        return;
    }
}

QVariant DesktopRailModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DesktopRailRow &row = m_rows.at(index.row());
    switch (Role(role)) {
    case ServerIdRole:
        return row.serverId;
    case NameRole:
        return row.name;
    case IconIdRole:
        return row.iconId;
    case UnreadRole:
        return row.unread;
    // Derived from the name at each read, so the row stores no letter that could fall out of step
    // with it.
    case InitialRole:
        return AvatarLook::fallbackLetter(row.name);
    }
    return {};
}

QHash<int, QByteArray> DesktopRailModel::roleNames() const
{
    return { { ServerIdRole, "serverId" },
             { NameRole, "name" },
             { IconIdRole, "iconId" },
             { UnreadRole, "unread" },
             { InitialRole, "initial" } };
}

} // namespace zuvo
