#pragma once

#include "core/api/zuvo_api_types.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace zuvo {

class AppState;

// voiceChannelCountsProvider: how many people are in each voice room of the
// service. Signed out it holds an empty map and asks nothing; signed in it
// fetches at once and then once a period, never two requests at a time.
// Every new session state starts over with an immediate fetch.
class VoiceChannelCounts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
public:
    explicit VoiceChannelCounts(AppState &appState,
                                std::chrono::milliseconds period = std::chrono::seconds(15),
                                QObject *parent = nullptr);

    const VoiceRoomCounts &counts() const { return m_counts; }
    // The head count of one channel; 0 when it has no entry.
    Q_INVOKABLE int countIn(const QString &channelId) const;

signals:
    void countsChanged();

private:
    void restart();
    void onTick();
    QCoro::Task<void> fetch(quint64 run);
    void publish(VoiceRoomCounts counts);

    AppState &m_appState;
    QTimer m_timer;
    VoiceRoomCounts m_counts;
    quint64 m_run = 0; // a new session state ends the older run
    bool m_fetching = false;
    bool m_tickWaiting = false;
};

} // namespace zuvo
