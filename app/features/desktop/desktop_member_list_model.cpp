/*
 * Turns the session's derived state into the flat rows of the member panel and serves them by
 * role. A new session or space id leads to follow(), which renews the signal connections and then
 * calls rebuild(); later changes of members, users or spaces reach rebuild() straight through
 * those connections. rebuild() makes the whole list anew, hands it to replaceRows() along with the
 * rows on show, and then updates the count and the space name. data() reads stored rows and
 * computes nothing.
 */
#include "features/desktop/desktop_member_list_model.h"

#include "core/widgets/avatar_look.h"
#include "features/desktop/replace_rows.h"

#include <algorithm>

namespace zuvo {

DesktopMemberListModel::DesktopMemberListModel(QObject *parent) : QAbstractListModel(parent) { }

void DesktopMemberListModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
    follow();
}

void DesktopMemberListModel::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
    follow();
}

void DesktopMemberListModel::follow()
{
    // The member entry belongs to one space, so its connection must go before the next is made.
    // Without this, the former space would still cause rebuilds, and the other three signals would
    // be connected once more per switch.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_session && !m_serverId.isEmpty()) {
        DerivedState *derived = m_session->derived();
        m_connections << connect(derived->serverMemberIdsEntry(m_serverId),
                                 &MemberIdsEntry::changed, this, &DesktopMemberListModel::rebuild)
                      << connect(derived, &DerivedState::allUsersChanged, this,
                                 &DesktopMemberListModel::rebuild)
                      << connect(derived, &DerivedState::membersChanged, this,
                                 &DesktopMemberListModel::rebuild)
                      << connect(derived, &DerivedState::serversChanged, this,
                                 &DesktopMemberListModel::rebuild);
    }
    rebuild();
}

void DesktopMemberListModel::rebuild()
{
    QList<DesktopMemberRow> online;
    QList<DesktopMemberRow> offline;
    if (m_session && !m_serverId.isEmpty()) {
        DerivedState *derived = m_session->derived();
        for (const QString &id : derived->serverMemberIds(m_serverId)) {
            const StoatUser *user = derived->allUsers().find(id);
            if (!user)
                continue;
            DesktopMemberRow row;
            row.userId = id;
            row.username = user->username();
            row.name = derived->displayName(m_serverId, id);
            row.color = derived->roleColor(m_serverId, id);
            row.avatarId = user->avatarId().value_or(QString());
            row.online = user->online();
            row.presenceColor = AvatarLook::presenceDotColor(*user, QColor());
            if (row.online)
                row.statusText = user->statusText().value_or(QString());
            (row.online ? online : offline).append(std::move(row));
        }
    }
    auto byUsername = [](const DesktopMemberRow &a, const DesktopMemberRow &b) {
        return a.username < b.username;
    };
    // The sort is stable so that members with equal user names keep the order of the id list and
    // do not swap places on a rebuild.
    std::stable_sort(online.begin(), online.end(), byUsername);
    std::stable_sort(offline.begin(), offline.end(), byUsername);

    QList<DesktopMemberRow> next;
    // The headers depend on the space id alone: with an id but no session the list is two headers
    // counting 0, with an empty id it has no rows.
    if (!m_serverId.isEmpty()) {
        DesktopMemberRow header;
        header.header = true;
        // A header's key is its title up to the first space, so "在线 — 3" and "在线 — 4" are the same
        // row with a changed title. A new wording must keep the part before that space distinct
        // between the two headers.
        header.title = QStringLiteral("在线 — %1").arg(online.size());
        next << header << online;
        header.title = QStringLiteral("离线 — %1").arg(offline.size());
        next << header << offline;
    }
    replaceRows(*this, m_rows, std::move(next));
    // Headers are not counted, nor are ids skipped above for want of a user.
    const int count = int(online.size() + offline.size());
    const StoatServer *server
        = m_session ? m_session->derived()->servers().find(m_serverId) : nullptr;
    const QString spaceName = server ? server->name() : QStringLiteral("成员");
    // The space name shares this signal with the count, so a rename alone has to emit it too.
    if (count != m_memberCount || spaceName != m_spaceName) {
        m_memberCount = count;
        m_spaceName = spaceName;
        emit memberCountChanged();
    }
}

int DesktopMemberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DesktopMemberListModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows out of range, which keeps the at() below within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DesktopMemberRow &row = m_rows.at(index.row());
    switch (Role(role)) {
    case HeaderRole:
        return row.header;
    case TitleRole:
        return row.title;
    case UserIdRole:
        return row.userId;
    case NameRole:
        return row.name;
    case UsernameRole:
        return row.username;
    case NameColorRole:
        return row.color;
    case AvatarIdRole:
        return row.avatarId;
    case StatusTextRole:
        return row.statusText;
    case OnlineRole:
        return row.online;
    case PresenceColorRole:
        return row.presenceColor;
    }
    return {};
}

QHash<int, QByteArray> DesktopMemberListModel::roleNames() const
{
    return {
        { HeaderRole, "header" },     { TitleRole, "title" },
        { UserIdRole, "userId" },     { NameRole, "name" },
        { UsernameRole, "username" }, { NameColorRole, "nameColor" },
        { AvatarIdRole, "avatarId" }, { StatusTextRole, "statusText" },
        { OnlineRole, "online" },     { PresenceColorRole, "presenceColor" },
    };
}

} // namespace zuvo
