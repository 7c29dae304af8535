/*
 * Lists a server's invites and revokes them. Setting the session or the server id starts a fetch;
 * its records stay in m_invites, and rebuildRows() joins them with user and channel names from the
 * derived state. A change of users or channels rebuilds the rows from those kept records without a
 * new request. A successful revoke fetches again instead of removing the row itself.
 */
#include "features/spaces/invite_list_model.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

InviteListModel::InviteListModel(QObject *parent) : RowListModel(parent) { }

void InviteListModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // Cuts the connections to the old session's derived state, so that its changes no longer
    // rebuild this list.
    if (m_session)
        m_session->derived()->disconnect(this);
    m_session = session;
    if (session) {
        connect(session->derived(), &DerivedState::allUsersChanged, this,
                &InviteListModel::rebuildRows);
        connect(session->derived(), &DerivedState::channelsChanged, this,
                &InviteListModel::rebuildRows);
    }
    emit sessionChanged();
    refresh();
}

void InviteListModel::setServerId(const QString &serverId)
{
    if (m_serverId == serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
    refresh();
}

void InviteListModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void InviteListModel::refresh()
{
    if (!m_session || m_serverId.isEmpty())
        return;
    setState(Loading);
    // Raising the generation makes a fetch still running stale. With fetch 1 pending, a second
    // refresh starts fetch 2; when the reply to fetch 1 arrives, 1 != 2 and it is dropped, even if
    // it comes last.
    fireAndForget(fetchTask(m_serverId, ++m_generation));
}

QCoro::Task<void> InviteListModel::fetchTask(QString serverId, quint64 generation)
{
    QPointer<InviteListModel> self(this);
    std::optional<QList<InviteRecord>> invites;
    try {
        invites = co_await m_session->stoatClient()->fetchServerInvites(serverId);
    } catch (...) { }
    // The guard has to be tested first, since m_generation belongs to an object that may be gone
    // by now.
    if (!self || generation != m_generation)
        co_return;
    // A failed fetch leaves the optional unset and so empties the list too. A server without
    // invites gives the same empty list, and only the state, Failed or Loaded, tells them apart.
    m_invites = invites.value_or(QList<InviteRecord>());
    rebuildRows();
    // Set after the rows, so a handler of stateChanged already finds the new list.
    setState(invites ? Loaded : Failed);
}

void InviteListModel::rebuildRows()
{
    QList<InviteRow> rows;
    if (m_session) {
        const UserMap &users = m_session->derived()->allUsers();
        const ChannelMap &channels = m_session->derived()->channels();
        for (const InviteRecord &invite : std::as_const(m_invites)) {
            QStringList parts;
            if (invite.creator && !invite.creator->isEmpty()) {
                const StoatUser *user = users.find(*invite.creator);
                parts.append(QStringLiteral("创建者：")
                             + (user ? user->username() : QStringLiteral("未知用户")));
            }
            if (invite.channel) {
                // A channel that is not found adds nothing, while an unknown creator gets a
                // placeholder. An unknown creator with the channel "general" reads "创建者：未知用户 ·
                // 频道：#general".
                if (const StoatChannel *channel = channels.find(*invite.channel))
                    parts.append(QStringLiteral("频道：#") + channel->name());
            }
            rows.append({ invite.code, parts.join(QStringLiteral(" · ")) });
        }
    }
    // Without a session the rows are still empty here, which clears the list.
    applyRows(rows);
}

void InviteListModel::revoke(const QString &code)
{
    if (m_session)
        fireAndForget(revokeTask(code));
}

QCoro::Task<void> InviteListModel::revokeTask(QString code)
{
    QPointer<InviteListModel> self(this);
    bool failed = false;
    try {
        co_await m_session->stoatClient()->deleteInvite(code);
    } catch (...) {
        failed = true;
    }
    // The request's outcome is kept in a local flag, so nothing of this object is used before the
    // guard has been tested.
    if (!self)
        co_return;
    if (failed) {
        emit notice(QStringLiteral("撤销失败，请重试"));
        co_return;
    }
    refresh();
    emit notice(QStringLiteral("邀请已撤销"));
}

QVariant InviteListModel::data(const QModelIndex &index, int role) const
{
    const InviteRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case CodeRole:
        return row->key;
    case SubtitleRole:
        return row->subtitle;
    case LinkRole:
        return QStringLiteral("https://") + m_session->instanceConfig().host()
            + QStringLiteral("/invite/") + row->key;
    default:
        return {};
    }
}

QHash<int, QByteArray> InviteListModel::roleNames() const
{
    return { { CodeRole, "code" }, { SubtitleRole, "subtitle" }, { LinkRole, "link" } };
}

} // namespace zuvo
