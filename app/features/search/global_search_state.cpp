#include "features/search/global_search_state.h"

#include "core/api/http_error.h"
#include "core/api/stoat_client.h"
#include "features/search/global_search_merge.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"
#include "state/social/unread_controller.h"

#include <QCoro/QCoroTask>

namespace zuvo {

namespace {

// One channel's hits; a channel the server refuses to search (403) or no
// longer has (404) has none, instead of failing the whole search.
QCoro::Task<QList<StoatMessage>> channelHits(StoatClient *client, QString channelId, QString query)
{
    try {
        co_return co_await client->searchMessages(channelId, query,
                                                  GlobalSearchState::hitsPerChannel);
    } catch (const HttpError &error) {
        const std::optional<int> status = error.statusCode();
        if (status == 403 || status == 404)
            co_return QList<StoatMessage>();
        throw;
    }
}

} // namespace

GlobalSearchState::GlobalSearchState(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(m_fieldText); });
}

AppState *GlobalSearchState::session() const
{
    return m_session;
}

void GlobalSearchState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void GlobalSearchState::textChanged(const QString &text)
{
    m_debounce.stop();
    m_fieldText = text.trimmed();
    if (m_fieldText.isEmpty()) {
        m_results.setHits({}, *m_session);
        m_searched = false;
        m_loading = false;
        m_error.clear();
        Q_EMIT changed();
        return;
    }
    m_loading = true;
    Q_EMIT changed();
    m_debounce.start();
}

void GlobalSearchState::submit(const QString &text)
{
    m_debounce.stop();
    m_fieldText = text.trimmed();
    if (m_fieldText.isEmpty())
        return;
    m_loading = true;
    Q_EMIT changed();
    search(m_fieldText);
}

void GlobalSearchState::search(const QString &query)
{
    if (m_session)
        searchTask(this, query);
}

QCoro::Task<void> GlobalSearchState::searchTask(QPointer<GlobalSearchState> self, QString query)
{
    AppState *session = self->m_session;
    DerivedState *derived = session->derived();
    StoatClient *client = session->stoatClient();
    std::vector<QCoro::Task<QList<StoatMessage>>> requests;
    for (const StoatChannel &channel : derived->channels().values()) {
        // A voice channel by its type or by its "voice" object.
        if (channel.isVoice())
            continue;
        // Known permissions without the right to read: never searched.
        const ChannelPermissionSet permissions = derived->channelPermissions(channel.id());
        if (permissions.known() && !permissions.canViewChannel())
            continue;
        requests.push_back(channelHits(client, channel.id(), query));
    }

    QList<QList<StoatMessage>> perChannel;
    bool failed = false;
    // Started together above; awaited one by one, so a failure waits for the
    // rest to end.
    for (auto &request : requests) {
        try {
            perChannel.append(co_await std::move(request));
        } catch (...) {
            failed = true;
        }
    }
    // Only the answer for what the field holds now is shown, success or not.
    if (!self || self->m_fieldText != query)
        co_return;
    self->m_loading = false;
    self->m_searched = true;
    if (failed) {
        self->m_error = QStringLiteral("搜索失败，请检查网络后重试");
    } else {
        self->m_error.clear();
        self->m_results.setHits(mergeNewestFirst(std::move(perChannel)), *session);
    }
    Q_EMIT self->changed();
}

bool GlobalSearchState::openHit(int row)
{
    if (!m_session || row < 0 || row >= m_results.hits().size())
        return false;
    const QString channelId = m_results.hits().at(row).channelId();
    if (!m_session->derived()->channels().contains(channelId))
        return false;
    m_session->derived()->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
    return true;
}

} // namespace zuvo
