#include "state/voice/voice_channel_counts.h"

#include "state/app_state.h"

#include <QPointer>

namespace zuvo {

VoiceChannelCounts::VoiceChannelCounts(AppState &appState, std::chrono::milliseconds period,
                                       QObject *parent)
    : QObject(parent), m_appState(appState)
{
    m_timer.setInterval(period);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VoiceChannelCounts::onTick);
    connect(appState.auth(), &AuthController::stateChanged, this, &VoiceChannelCounts::restart);
    restart();
}

int VoiceChannelCounts::countIn(const QString &channelId) const
{
    return int(m_counts.value(channelId, 0));
}

void VoiceChannelCounts::restart()
{
    ++m_run;
    m_timer.stop();
    m_fetching = false;
    m_tickWaiting = false;
    if (!m_appState.auth()->state().signedIn()) {
        publish({});
        return;
    }
    fetch(m_run);
    m_timer.start();
}

void VoiceChannelCounts::onTick()
{
    if (m_fetching) {
        m_tickWaiting = true;
        return;
    }
    fetch(m_run);
}

QCoro::Task<void> VoiceChannelCounts::fetch(quint64 run)
{
    QPointer<VoiceChannelCounts> self(this);
    QPointer<StoatClient> client = m_appState.stoatClient();
    if (!client)
        co_return;
    m_fetching = true;
    // Never fails: a failed read is an empty map.
    VoiceRoomCounts counts = co_await client->fetchVoiceRoomCounts();
    if (!self || run != m_run)
        co_return;
    m_fetching = false;
    publish(std::move(counts));
    if (m_tickWaiting) {
        m_tickWaiting = false;
        fetch(run);
    }
}

void VoiceChannelCounts::publish(VoiceRoomCounts counts)
{
    if (counts == m_counts)
        return;
    m_counts = std::move(counts);
    emit countsChanged();
}

} // namespace zuvo
