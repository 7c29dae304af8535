#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace zuvo {

// A participant of a LiveKit room as the room reports it.
struct LiveKitParticipantInfo
{
    QString identity;
    QString name;
    bool speaking = false;
    bool muted = true; // the first audio track is muted, or there is none
    bool isLocal = false;
};

// A room of the chat server's own voice service (LiveKit), one per join. An
// adapter over the client library implements the operations (each throws
// VoiceEngineError on a refusal) and emits the signals from the library's
// threads; the object lives on the UI thread, so listeners run there.
class LiveKitRoom : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<void> connectTo(QString url, QString token) = 0;
    virtual bool hasLocalParticipant() const = 0;
    virtual QCoro::Task<void> setMicrophoneEnabled(bool enabled) = 0;
    // Plays or silences the room's audio on this device.
    virtual QCoro::Task<void> setPlaybackEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> publishData(QByteArray data, bool reliable, QString topic) = 0;
    // The local participant first (when there is one), then the remote ones.
    virtual QList<LiveKitParticipantInfo> participants() const = 0;
    virtual QCoro::Task<void> disconnectRoom() = 0;
    virtual QCoro::Task<void> dispose() = 0;

signals:
    // Joins, leaves, speaking and mute changes: every event but the two below.
    void participantsChanged();
    void dataReceived(const QByteArray &payload, const QString &topic,
                      const QString &senderIdentity);
    void disconnected();
};

} // namespace zuvo
