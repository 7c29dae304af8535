/*
 * Plays one voice message at a time from bytes held in memory and turns the media backend's
 * signals into those of VoicePlayer. The constructor connects the relays once. Each load then
 * swaps the data under the same player, so listeners stay connected from one message to the next.
 */
#include "features/chat/media_voice_player.h"

#include <QUrl>

namespace zuvo {

MediaVoicePlayer::MediaVoicePlayer()
{
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                emit stateChanged(state == QMediaPlayer::PlayingState      ? State::Playing
                                      : state == QMediaPlayer::PausedState ? State::Paused
                                                                           : State::Stopped);
            });
    connect(&m_player, &QMediaPlayer::durationChanged, this, &VoicePlayer::durationChanged);
    connect(&m_player, &QMediaPlayer::positionChanged, this, &VoicePlayer::positionChanged);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // Reaching the end also stops playback, so listeners get both the stopped state
                // and this signal, while a plain pause or stop never emits finished.
                if (status == QMediaPlayer::EndOfMedia)
                    emit finished();
            });
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { emit failed(text); });
}

void MediaVoicePlayer::load(QByteArray bytes)
{
    // The player lets go of the buffer first, because QBuffer ignores setData while it is open.
    m_player.setSourceDevice(nullptr);
    m_buffer.close();
    m_buffer.setData(bytes);
    m_buffer.open(QIODevice::ReadOnly);
    // The name tells the backend the container.
    m_player.setSourceDevice(&m_buffer, QUrl(QStringLiteral("voice.m4a")));
}

} // namespace zuvo
