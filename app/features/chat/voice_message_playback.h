#pragma once

#include "features/chat/voice_player.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The state of one voice message bubble: the duration read from the file
// name ("voicemsg_7s.m4a" is 7 s) until the player knows better, the
// position, and play/pause. The player and the download start at the first
// tap; each bubble has its own player.
class VoiceMessagePlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged REQUIRED)
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged REQUIRED)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)

public:
    explicit VoiceMessagePlayback(QObject *parent = nullptr);
    ~VoiceMessagePlayback() override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &url() const { return m_url; }
    void setUrl(const QString &url);
    const QString &filename() const { return m_filename; }
    void setFilename(const QString &filename);

    bool playing() const { return m_state == VoicePlayer::State::Playing; }
    bool loading() const { return m_loading; }
    qint64 durationMs() const { return m_durationMs; }
    qint64 positionMs() const { return m_positionMs; }
    // Position over duration, 0..1; 0 while the duration is under 1 ms.
    qreal progress() const;
    // "0:03 / 0:07".
    QString timeText() const;

    // Plays, pauses, or plays again from the start after the end.
    Q_INVOKABLE void toggle();

signals:
    void sessionChanged();
    void urlChanged();
    void filenameChanged();
    void changed();
    // "语音加载失败" and the like, for the view's notices.
    void notice(const QString &text);

private:
    QCoro::Task<void> loadAndPlay();
    void attach(VoicePlayer *player);

    QPointer<AppState> m_session;
    QString m_url;
    QString m_filename;
    std::unique_ptr<VoicePlayer> m_player;
    VoicePlayer::State m_state = VoicePlayer::State::Stopped;
    bool m_loading = false;
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;
};

} // namespace zuvo
