#pragma once

#include "features/chat/voice_player.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace zuvo {

// The voice player of the application: Qt Multimedia's QMediaPlayer on the
// default output, fed from memory (the bytes came over the pinned
// connection, which the media backend's own HTTP would not honour).
class MediaVoicePlayer final : public VoicePlayer
{
    Q_OBJECT

public:
    MediaVoicePlayer();

    void load(QByteArray bytes) override;
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seek(qint64 positionMs) override { m_player.setPosition(positionMs); }

private:
    QBuffer m_buffer;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace zuvo
