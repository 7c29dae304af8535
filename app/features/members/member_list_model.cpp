/*
 * Turns the derived state of the current session into one flat list of headers and member rows for
 * QML, and fits the shown list to it with as few moved rows as possible. A new session or server
 * id, a snapshot or a user cache change leads to rebuild(), where buildRows() computes a complete
 * new list and applyRows() brings m_rows in line with it. Views read m_rows through data() or
 * multiData(), both served by roleValue(). Row keys carry identity from one build to the next, so
 * they must be unique within a list.
 */
#include "features/members/member_list_model.h"

#include "features/members/member_gate.h"
#include "state/app_state.h"
#include "state/derived/member_display.h"

#include <QDateTime>
#include <algorithm>

namespace zuvo {

namespace {

// Fixed keys let a header be recognised from build to build, so a new count in its title can go
// out as dataChanged. They share one lookup with the user ids in applyRows(), so neither may equal
// a user id.
const QString onlineKey = QStringLiteral("#online");
const QString offlineKey = QStringLiteral("#offline");

MemberListModel::Row headerRow(const QString &key, const QString &title)
{
    MemberListModel::Row row;
    row.key = key;
    row.header = true;
    row.title = title;
    return row;
}

// Which positions of `sequence` form its longest increasing run (patience
// sorting, O(n log n)); the rows kept in place when the list changes.
QList<bool> longestIncreasing(const QList<int> &sequence)
{
    QList<int> tails; // position in sequence of the smallest tail per length
    QList<int> previous(sequence.size(), -1);
    for (int i = 0; i < sequence.size(); ++i) {
        // A negative entry stands for a row that is gone from the new list, so it can never be
        // kept.
        if (sequence[i] < 0)
            continue;
        // The values at the tails rise, so a binary search finds the first one that is not
        // smaller. For {2, 0, 1, -1, 3} the tails end as positions 1, 2 and 4, and the values 0, 1
        // and 3 are kept.
        const auto at
            = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                               [&](int tail, int value) { return sequence[tail] < value; });
        const qsizetype length = at - tails.begin();
        previous[i] = length > 0 ? tails[length - 1] : -1;
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> kept(sequence.size(), false);
    // The last tail ends the longest run and `previous` leads back through it; without tails
    // nothing is kept.
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

} // namespace

// Decides whether applyRows() announces a kept row as changed. A field that roleValue() serves
// must be compared here, or views go on showing its old value.
bool MemberListModel::Row::sameAs(const Row &other) const
{
    const bool sameUser = user.isSameAs(other.user);
    return key == other.key && header == other.header && title == other.title
        && subtitle == other.subtitle && sameUser && nameColor == other.nameColor
        && offline == other.offline && timedOut == other.timedOut && manageable == other.manageable;
}

MemberListModel::MemberListModel(QObject *parent) : QAbstractListModel(parent) { }

void MemberListModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    // Signals of the former session would otherwise go on triggering rebuilds here.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_session = session;
    if (session) {
        // Every derived value is current when a snapshot's signal goes out,
        // so one signal per snapshot is enough.
        DerivedState *derived = session->derived();
        m_connections = {
            connect(derived, &DerivedState::readyChanged, this, &MemberListModel::rebuild),
            connect(derived, &DerivedState::userCacheChanged, this, &MemberListModel::rebuild),
        };
    }
    emit sessionChanged();
    rebuild();
}

void MemberListModel::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    // Handlers of this signal still find the rows of the former server; the rebuild follows.
    emit serverIdChanged();
    rebuild();
}

void MemberListModel::rebuild()
{
    ++m_builds;
    Summary summary;
    // The summary is complete before applyRows() starts, but the members are set after it, so
    // handlers of the row signals still read the former title and counts.
    applyRows(buildRows(summary));
    if (summary.title != m_title || summary.memberCount != m_memberCount
        || summary.onlineCount != m_onlineCount) {
        m_title = summary.title;
        m_memberCount = summary.memberCount;
        m_onlineCount = summary.onlineCount;
        emit summaryChanged();
    }
}

// Works without a session or server id too: the result is then just the two headers, each with a
// count of 0.
QList<MemberListModel::Row> MemberListModel::buildRows(Summary &summary)
{
    QList<Row> online;
    QList<Row> offline;
    const StoatServer *space = nullptr;
    if (m_session && !m_serverId.isEmpty()) {
        DerivedState *derived = m_session->derived();
        space = derived->servers().find(m_serverId);
        const MemberMap &members = derived->members();
        const UserMap &users = derived->allUsers();
        const std::optional<QString> serverId = m_serverId;

        // While the space is unknown there is no gate: members are still listed, but none is
        // manageable.
        std::optional<MemberGate> gate;
        if (space) {
            const QString selfId = derived->selfId().value_or(QString());
            const StoatMember *self = members.find(ReadySnapshot::memberKey(m_serverId, selfId));
            gate.emplace(*space, selfId, self ? std::optional(*self) : std::nullopt,
                         derived->serverPermissions(m_serverId));
        }
        // One time for the whole build judges all rows alike. A timeout that runs out later shows
        // only after the next rebuild.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString &userId : derived->serverMemberIds(m_serverId)) {
            // A member whose user is not cached gets no row and is not counted; userCacheChanged
            // triggers a rebuild that can add it.
            const StoatUser *user = users.find(userId);
            if (!user)
                continue;
            const StoatMember *found = members.find(ReadySnapshot::memberKey(m_serverId, userId));
            const std::optional<StoatMember> member = found ? std::optional(*found) : std::nullopt;
            Row row;
            row.key = userId;
            row.user = *user;
            row.title = memberDisplayName(members, users, serverId, userId);
            if (user->username() != row.title)
                row.subtitle = user->username();
            row.nameColor
                = memberRoleColor(derived->servers(), members, serverId, userId).value_or(QColor());
            row.offline = !user->online();
            row.timedOut = member && member->isTimedOut(now);
            row.manageable = gate && gate->mayManage(userId, member);
            (row.offline ? offline : online).append(std::move(row));
        }
    }
    // Compares the user name, not the shown title, by character code, so "Zed" comes before "amy".
    // Equal names keep the order of serverMemberIds() because the sort is stable.
    const auto byName = [](const Row &a, const Row &b) {
        return a.user.username() < b.user.username();
    };
    std::stable_sort(online.begin(), online.end(), byName);
    std::stable_sort(offline.begin(), offline.end(), byName);

    summary.title = space ? space->name() : QStringLiteral("成员");
    // The sizes must be read before the groups are moved from below. With 3 online and 2 offline
    // members the list has 7 rows, with the headers at rows 0 and 4.
    summary.memberCount = int(online.size() + offline.size());
    summary.onlineCount = int(online.size());

    QList<Row> rows;
    rows.reserve(summary.memberCount + 2);
    rows.append(headerRow(onlineKey, QStringLiteral("在线 — %1").arg(online.size())));
    rows.append(std::move(online));
    rows.append(headerRow(offlineKey, QStringLiteral("离线 — %1").arg(offline.size())));
    rows.append(std::move(offline));
    return rows;
}

// Keeps the longest run of rows whose order is unchanged, removes the rest, then inserts what is
// missing. If b goes online in [online, a, offline, b, c], the new positions are 0, 1, 3, 2, 4: a,
// b and c stay, and the offline header is taken out and put back after b.
void MemberListModel::applyRows(QList<Row> next)
{
    QHash<QString, int> nextIndex;
    nextIndex.reserve(next.size());
    for (int i = 0; i < next.size(); ++i)
        nextIndex.insert(next[i].key, i);

    // The shown rows that stay, in order; the others are removed and the
    // new ones inserted around them.
    QList<int> positions(m_rows.size(), -1);
    for (int i = 0; i < m_rows.size(); ++i)
        positions[i] = nextIndex.value(m_rows[i].key, -1);
    const QList<bool> kept = longestIncreasing(positions);
    // Runs from the end so that a removal leaves the lower rows aligned with `kept`. Neighbours go
    // out as one removal: with only rows 0 and 3 kept, rows 1 and 2 go together.
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (kept[end]) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !kept[first - 1])
            --first;
        beginRemoveRows({}, first, end);
        m_rows.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }

    int row = 0;
    // What is left of m_rows appears in `next` in the same order, so every shown row is met in
    // turn. The first `row` rows always match the first `j` of `next`.
    for (int j = 0; j < next.size();) {
        if (row < m_rows.size() && m_rows[row].key == next[j].key) {
            if (!m_rows[row].sameAs(next[j])) {
                m_rows[row] = std::move(next[j]);
                emit dataChanged(index(row), index(row));
            }
            ++row;
            ++j;
            continue;
        }
        const int first = j;
        // Collects new rows up to the next shown one, or to the end when no shown row is left.
        while (j < next.size() && !(row < m_rows.size() && m_rows[row].key == next[j].key))
            ++j;
        beginInsertRows({}, row, row + (j - first) - 1);
        // The empty rows are filled before endInsertRows(), since views may read them from then
        // on.
        m_rows.insert(row, j - first, Row());
        for (int k = first; k < j; ++k)
            m_rows[row + (k - first)] = std::move(next[k]);
        endInsertRows();
        row += j - first;
    }
}

int MemberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MemberListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(m_rows[index.row()], role);
}

// Checks the index and looks up the row once for several roles; an invalid index leaves the span
// as it was.
void MemberListModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return;
    const Row &row = m_rows[index.row()];
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(roleValue(row, roleData.role()));
}

QVariant MemberListModel::roleValue(const Row &row, int role) const
{
    switch (role) {
    case TitleRole:
        return row.title;
    case HeaderRole:
        return row.header;
    case UserIdRole:
        // A header's key serves only the row matching, so it is not handed out as a user id.
        return row.header ? QString() : row.key;
    case UserRole:
        return row.header ? QVariant() : QVariant::fromValue(row.user);
    case SubtitleRole:
        return row.subtitle;
    case AvatarIdRole:
        return row.user.avatarId().value_or(QString());
    case NameColorRole:
        return row.nameColor;
    case OfflineRole:
        return row.offline;
    case TimedOutRole:
        return row.timedOut;
    case ManageableRole:
        return row.manageable;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const
{
    // QML delegates bind to these names. The base class's table is not merged in, so default names
    // such as "display" do not exist here.
    return {
        { TitleRole, "title" },         { HeaderRole, "header" },
        { UserIdRole, "userId" },       { UserRole, "user" },
        { SubtitleRole, "subtitle" },   { AvatarIdRole, "avatarId" },
        { NameColorRole, "nameColor" }, { OfflineRole, "offline" },
        { TimedOutRole, "timedOut" },   { ManageableRole, "manageable" },
    };
}

} // namespace zuvo
