#pragma once

#include "features/chat/voice_recorder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace zuvo {

class ChatViewState;

// A voice message of a chat view, from the record button to the sent
// message: at most one recorder runs; its seconds count up once a second;
// stopping uploads the file as "voicemsg_<seconds>s.m4a" and sends it with
// whatever the composer holds. A recording belongs to the channel it was
// started in: a switch discards it, and it is never sent elsewhere. The
// recorded file is deleted once it has served.
class VoiceRecording : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its voice recording")
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY secondsChanged)

public:
    VoiceRecording(ChatViewState &view, QObject *parent = nullptr);
    ~VoiceRecording() override;

    // Tests count seconds faster.
    void setTickInterval(std::chrono::milliseconds interval) { m_ticks.setInterval(interval); }

    bool recording() const { return m_recording; }
    int seconds() const { return m_seconds; }
    QString timeText() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    QCoro::Task<void> startNow();
    QCoro::Task<void> stopNow();
    // The view switched channel: a running recording is thrown away.
    void discard();

signals:
    void recordingChanged();
    void secondsChanged();

private:
    QCoro::Task<void> send(QString path, int seconds, QString channelId);
    QCoro::Task<void> finish(std::unique_ptr<VoiceRecorder> recorder, QString path);
    void setRecording(bool recording);

    ChatViewState &m_view;
    std::unique_ptr<VoiceRecorder> m_recorder;
    QString m_path;
    QString m_channelId;
    bool m_recording = false;
    bool m_starting = false;
    int m_seconds = 0;
    QTimer m_ticks;
};

} // namespace zuvo
