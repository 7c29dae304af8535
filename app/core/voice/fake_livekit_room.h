#pragma once

#include "core/voice/livekit_room.h"

#include <QByteArrayList>
#include <QSet>
#include <QStringList>
#include <memory>

namespace zuvo {

// A LiveKit room without media: it records the calls it gets, fails the
// ones it is told to and can hold its connect until released. Tests and
// the development demo set its participants and emit its signals.
class FakeLiveKitRoom : public LiveKitRoom
{
    Q_OBJECT
public:
    using LiveKitRoom::LiveKitRoom;

    QStringList calls;
    // Also receives the calls, when set: it outlives the room.
    std::shared_ptr<QStringList> journal;
    QByteArrayList published; // payloads of publishData
    QSet<QString> failing; // names of the operations that throw
    bool holdConnect = false; // connectTo waits for releaseConnect()
    bool hasLocal = true;
    QList<LiveKitParticipantInfo> roster; // the local one first

    void releaseConnect();

    QCoro::Task<void> connectTo(QString url, QString token) override;
    bool hasLocalParticipant() const override { return hasLocal; }
    QCoro::Task<void> setMicrophoneEnabled(bool enabled) override;
    QCoro::Task<void> setPlaybackEnabled(bool enabled) override;
    QCoro::Task<void> publishData(QByteArray data, bool reliable, QString topic) override;
    QList<LiveKitParticipantInfo> participants() const override { return roster; }
    QCoro::Task<void> disconnectRoom() override;
    QCoro::Task<void> dispose() override;

signals:
    void connectReleased();
    void connectRequested();

private:
    void record(const QString &name, const QStringList &arguments = {});
};

} // namespace zuvo
