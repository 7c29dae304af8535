#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace zuvo {

// Plays one voice message from its bytes. The application plays through Qt
// Multimedia; tests put a player of their own in its place.
class VoicePlayer : public QObject
{
    Q_OBJECT

public:
    enum class State { Stopped, Playing, Paused };
    using Factory = std::function<std::unique_ptr<VoicePlayer>()>;

    using QObject::QObject;

    virtual void load(QByteArray bytes) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;

    static std::unique_ptr<VoicePlayer> create();
    // An empty factory brings the default back.
    static void setFactory(Factory factory);

signals:
    void stateChanged(zuvo::VoicePlayer::State state);
    void durationChanged(qint64 durationMs);
    void positionChanged(qint64 positionMs);
    // Played to the end.
    void finished();
    void failed(const QString &reason);
};

} // namespace zuvo
