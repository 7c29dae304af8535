/*
 * Runs the message search of one channel and fills the result model. edit() and submit() both
 * store the trimmed text in m_text; the first restarts the debounce timer, the second skips it,
 * and both lead to search(). Searches may overlap, since none is cancelled: each carries its own
 * query and compares it with m_text after the wait to learn whether its answer is still wanted.
 */
#include "features/chat_page/channel_search_state.h"

#include "core/models/stoat_channel_dm.h"
#include "features/chat/chat_composer.h"
#include "features/chat_page/message_hits.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

ChannelSearchState::ChannelSearchState(QObject *parent)
    : QObject(parent), m_results(new MessageHitModel(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(debounceMs);
    // Reads m_text when the timer fires, so the latest text is searched.
    connect(&m_debounce, &QTimer::timeout, this,
            [this] { fireAndForget(search(m_text), QStringLiteral("[search] ")); });
}

void ChannelSearchState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
}

void ChannelSearchState::setChannelId(const QString &channelId)
{
    if (channelId == m_channelId)
        return;
    m_channelId = channelId;
    emit channelIdChanged();
}

QString ChannelSearchState::hint() const
{
    const StoatChannel *channel
        = m_session ? m_session->derived()->channels().find(m_channelId) : nullptr;
    if (!channel)
        return QStringLiteral("搜索消息");
    if (!StoatChannelDm::isDm(*channel))
        return QStringLiteral("搜索 #") + channel->name() + QStringLiteral(" 的消息");
    QHash<QString, StoatUser> recipients;
    for (const QString &id : channel->recipients()) {
        // Recipients the session does not know are left out of the map.
        if (const StoatUser *user = m_session->derived()->allUsers().find(id))
            recipients.insert(id, *user);
    }
    return QStringLiteral("搜索 ")
        + dmChannelDisplayName(*channel, recipients, m_session->derived()->selfId())
        + QStringLiteral(" 的消息");
}

void ChannelSearchState::edit(const QString &text)
{
    m_debounce.stop();
    m_text = ChatComposer::trimmed(text);
    // An emptied field clears the results at once. A search still under way then drops its answer,
    // since its query no longer equals the empty m_text.
    if (m_text.isEmpty()) {
        m_results->setRows({});
        setLoading(false);
        setSearched(false);
        return;
    }
    // Set before the timer runs, so loading covers the debounce wait as well as the request.
    setLoading(true);
    m_debounce.start();
}

void ChannelSearchState::submit(const QString &text)
{
    // Without this the timer would search the same text a second time after Enter.
    m_debounce.stop();
    m_text = ChatComposer::trimmed(text);
    if (m_text.isEmpty())
        return;
    setLoading(true);
    fireAndForget(search(m_text), QStringLiteral("[search] "));
}

QCoro::Task<void> ChannelSearchState::search(QString query)
{
    if (!m_session)
        co_return;
    QPointer<ChannelSearchState> self(this);
    QList<StoatMessage> found;
    try {
        found = co_await m_session->stoatClient()->searchMessages(m_channelId, query);
    } catch (...) {
        // Only the current query may report its failure; an older one leaves the flags to the
        // newer search.
        if (self && m_text == query) {
            setLoading(false);
            setSearched(true);
        }
        co_return;
    }
    // The field moved on: the newer search decides.
    if (!self || !m_session || m_text != query)
        co_return;
    DerivedState *derived = m_session->derived();
    const StoatChannel *channel = derived->channels().find(m_channelId);
    // A channel absent from the map gives searchRows no server id.
    m_results->setRows(searchRows(found, derived->allUsers(), derived->members(),
                                  channel ? channel->serverId() : std::nullopt));
    // The rows are in place before the flags change, so whoever reacts to searchedChanged finds
    // the new results.
    setLoading(false);
    setSearched(true);
}

void ChannelSearchState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void ChannelSearchState::setSearched(bool searched)
{
    if (searched == m_searched)
        return;
    m_searched = searched;
    emit searchedChanged();
}

} // namespace zuvo
