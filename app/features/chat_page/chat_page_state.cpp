/*
 * Follows one channel in the session and keeps its title and member counts up to date. A new
 * session or channel goes through rewire(), which replaces the signal connections and then
 * recomputes both. After that the session's signals call refreshTitle() and refreshCounts(), which
 * announce a change only when the result differs. Other properties are read straight from
 * channel(). The pinned sheet runs apart from this, as a coroutine that ends in a jump request.
 */
#include "features/chat_page/chat_page_state.h"

#include "core/models/stoat_channel_dm.h"
#include "core/widgets/ios_sheet.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

ChatPageState::ChatPageState(QObject *parent) : QObject(parent) { }

void ChatPageState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
    rewire();
}

StoatChannel ChatPageState::channel() const
{
    if (m_session) {
        // Only the id of the given channel matters here; the session's entry wins, and the given
        // copy serves while the map has none.
        if (const StoatChannel *current = m_session->derived()->channels().find(m_given.id()))
            return *current;
    }
    return m_given;
}

void ChatPageState::setChannel(const StoatChannel &channel)
{
    if (channel.isSameAs(m_given))
        return;
    m_given = channel;
    emit channelChanged();
    rewire();
}

void ChatPageState::rewire()
{
    // Connections to the earlier session or member entry have to go first, or they would keep
    // refreshing this page and pile up with each call.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_memberIds = nullptr;
    if (m_session) {
        DerivedState *derived = m_session->derived();
        m_connections = {
            connect(derived, &DerivedState::channelsChanged, this,
                    [this] {
                        emit channelChanged();
                        refreshTitle();
                    }),
            connect(derived, &DerivedState::allUsersChanged, this,
                    [this] {
                        refreshTitle();
                        refreshCounts();
                    }),
            connect(m_session->auth(), &AuthController::stateChanged, this,
                    &ChatPageState::refreshTitle),
        };
        // Only a channel with a server id has a member entry. For others m_memberIds stays null,
        // which makes both counts 0.
        if (spaceChannel()) {
            m_memberIds = derived->serverMemberIdsEntry(serverId());
            m_connections.append(connect(m_memberIds, &MemberIdsEntry::changed, this,
                                         &ChatPageState::refreshCounts));
        }
    }
    // The signals report later changes only, so the present values are computed here.
    refreshTitle();
    refreshCounts();
}

void ChatPageState::refreshTitle()
{
    QString title;
    if (m_session) {
        QHash<QString, StoatUser> users;
        // A named copy, so the channel lives through the loop over its recipients.
        const StoatChannel shown = channel();
        for (const QString &id : shown.recipients()) {
            if (const StoatUser *user = m_session->derived()->allUsers().find(id))
                users.insert(id, *user);
        }
        title = dmChannelDisplayName(shown, users, m_session->derived()->selfId());
    }
    // Channel and user signals also arrive for changes elsewhere; an equal title is not announced
    // again.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void ChatPageState::refreshCounts()
{
    int online = 0;
    int total = 0;
    if (m_memberIds && m_session) {
        const UserMap &users = m_session->derived()->allUsers();
        const QStringList &ids = m_memberIds->userIds();
        total = int(ids.size());
        for (const QString &id : ids) {
            const StoatUser *user = users.find(id);
            // A member whose user is not known counts in the total but not as online: three ids,
            // one online and one unknown, give 1 of 3.
            online += user && user->online() ? 1 : 0;
        }
    }
    if (online == m_onlineCount && total == m_memberCount)
        return;
    m_onlineCount = online;
    m_memberCount = total;
    emit countsChanged();
}

void ChatPageState::showPinnedSheet(QQuickItem *context)
{
    fireAndForget(pinnedSheet(context), QStringLiteral("[pinned] "));
}

// The context is held as a QPointer, which turns null if the item is destroyed, instead of
// dangling in the coroutine.
QCoro::Task<void> ChatPageState::pinnedSheet(QPointer<QQuickItem> context)
{
    QPointer<ChatPageState> self(this);
    // Named first: GCC 12 mishandles a braced initialiser in a coroutine.
    QVariantMap properties;
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(m_session));
    properties.insert(QStringLiteral("channelId"), channelId());
    const QVariant chosen = co_await showIosSheet(
        context,
        QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/chat_page/PinnedMessagesSheet.qml")),
        std::move(properties), std::nullopt);
    // The page may be gone by the time the sheet closes, and an empty result means no message was
    // chosen; neither leads to a jump.
    if (self && !chosen.toString().isEmpty())
        emit jumpRequested(chosen.toString());
}

} // namespace zuvo
