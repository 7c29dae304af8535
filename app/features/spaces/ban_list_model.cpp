/*
 * Loads the bans of one space into rows and lifts single bans. Either property setter calls
 * fetch(), which waits until both a session and a space id are present, so they can be set in any
 * order. unban() reports through notice and loads the list again after success.
 */
#include "features/spaces/ban_list_model.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

BanListModel::BanListModel(QObject *parent) : RowListModel(parent) { }

void BanListModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
    fetch();
}

void BanListModel::setServerId(const QString &serverId)
{
    if (m_serverId == serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
    fetch();
}

QString BanListModel::countText() const
{
    return m_loaded ? QString::number(rowCount()) : QStringLiteral("…");
}

void BanListModel::fetch()
{
    if (m_session && !m_serverId.isEmpty())
        fireAndForget(fetchTask(m_serverId));
}

// The id is a copy held by the coroutine, both for the request and for the comparison afterwards.
QCoro::Task<void> BanListModel::fetchTask(QString serverId)
{
    QPointer<BanListModel> self(this);
    QList<BanRecord> bans;
    try {
        bans = co_await m_session->stoatClient()->fetchBans(serverId);
    } catch (...) {
        co_return;
    }
    // The space may have changed during the request: if A is set and then B, a late reply for A
    // must not fill the list of B.
    if (!self || serverId != m_serverId)
        co_return;
    QList<BanRow> rows;
    for (const BanRecord &ban : bans) {
        // Without a user record the id stands in for the name, so the row still has a label.
        rows.append({ ban.userId, ban.user ? ban.user->username() : ban.userId,
                      ban.user ? ban.user->avatarId().value_or(QString()) : QString(),
                      ban.reason.value_or(QString()).trimmed() });
    }
    applyRows(rows);
    m_loaded = true;
    // Emitted after each successful fetch, even when the flag was already true, because countText
    // shares this signal. The rows go in first so that the count read in response is the new one.
    emit loadedChanged();
}

void BanListModel::unban(const QString &userId)
{
    if (!m_session)
        return;
    // Looked up before the request, since a fetch may have replaced the rows by the time the
    // notice is built; an unknown user keeps the id as the name.
    QString name = userId;
    for (const BanRow &row : std::as_const(m_rows)) {
        if (row.key == userId)
            name = row.name;
    }
    fireAndForget(unbanTask(m_serverId, userId, name));
}

QCoro::Task<void> BanListModel::unbanTask(QString serverId, QString userId, QString name)
{
    QPointer<BanListModel> self(this);
    bool failed = false;
    try {
        co_await m_session->stoatClient()->unbanMember(serverId, userId);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        emit notice(QStringLiteral("解封失败，请重试"));
        co_return;
    }
    // Reloads whichever space is set now, which may differ from the one the ban was lifted in.
    fetch();
    emit notice(QStringLiteral("已解除对 %1 的封禁").arg(name));
}

QVariant BanListModel::data(const QModelIndex &index, int role) const
{
    const BanRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case UserIdRole:
        return row->key;
    case NameRole:
        return row->name;
    case AvatarIdRole:
        return row->avatarId;
    case ReasonRole:
        return row->reason;
    default:
        return {};
    }
}

QHash<int, QByteArray> BanListModel::roleNames() const
{
    return { { UserIdRole, "userId" },
             { NameRole, "name" },
             { AvatarIdRole, "avatarId" },
             { ReasonRole, "reason" } };
}

} // namespace zuvo
