/*
 * Downloads a voice message at the first tap and plays it, keeping the state its bubble shows.
 * toggle() starts loadAndPlay() while there is no player; later taps only pause, rewind or play
 * the one that was made. attach() turns the player's signals into the state, position and duration
 * fields, which progress() and timeText() read. A failed download leaves no player behind, so the
 * next tap tries again.
 */
#include "features/chat/voice_message_playback.h"

#include "features/chat/attachment_names.h"
#include "features/chat/file_download.h"
#include "state/fire_and_forget.h"

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

VoiceMessagePlayback::VoiceMessagePlayback(QObject *parent) : QObject(parent) { }

VoiceMessagePlayback::~VoiceMessagePlayback() = default;

void VoiceMessagePlayback::setSession(AppState *session)
{
    if (session != m_session) {
        m_session = session;
        emit sessionChanged();
    }
}

void VoiceMessagePlayback::setUrl(const QString &url)
{
    if (url != m_url) {
        m_url = url;
        emit urlChanged();
    }
}

void VoiceMessagePlayback::setFilename(const QString &filename)
{
    if (filename == m_filename)
        return;
    m_filename = filename;
    emit filenameChanged();
    // Before a player exists the name decides: 7 s becomes 7000 ms, and a name without a duration
    // gives 0, which the player may fill in later.
    if (!m_player) {
        m_durationMs = qint64(voiceMessageSeconds(filename).value_or(0)) * 1000;
        emit changed();
    }
}

qreal VoiceMessagePlayback::progress() const
{
    if (m_durationMs < 1)
        return 0;
    // The name counts whole seconds, so the position can pass the duration: 7200 of 7000 ms still
    // gives 1.0.
    return std::clamp(qreal(m_positionMs) / qreal(m_durationMs), 0.0, 1.0);
}

QString VoiceMessagePlayback::timeText() const
{
    return minutesSeconds(m_positionMs / 1000) + u" / "_s + minutesSeconds(m_durationMs / 1000);
}

void VoiceMessagePlayback::toggle()
{
    // A tap during the download is ignored, so it cannot start a second one.
    if (m_loading)
        return;
    if (!m_player) {
        fireAndForget(loadAndPlay());
        return;
    }
    if (m_state == VoicePlayer::State::Playing) {
        m_player->pause();
        return;
    }
    if (m_durationMs > 0 && m_positionMs >= m_durationMs)
        m_player->seek(0);
    m_player->play();
}

QCoro::Task<void> VoiceMessagePlayback::loadAndPlay()
{
    if (!m_session)
        co_return;
    // The bubble may be destroyed during the download, so no member is touched after the wait
    // until this is checked.
    QPointer<VoiceMessagePlayback> self(this);
    m_loading = true;
    emit changed();
    QByteArray bytes;
    try {
        bytes = co_await downloadFile(*m_session->stoatClient(), m_url);
    } catch (...) {
        // Empty bytes stand for failure, so an exception and an empty answer share the notice
        // below.
        bytes.clear();
    }
    if (!self)
        co_return;
    m_loading = false;
    emit changed();
    if (bytes.isEmpty()) {
        emit notice(u"语音加载失败"_s);
        co_return;
    }
    m_player = VoicePlayer::create();
    // Connected before load(), so that signals sent while loading are not missed.
    attach(m_player.get());
    m_player->load(bytes);
    m_player->play();
}

void VoiceMessagePlayback::attach(VoicePlayer *player)
{
    connect(player, &VoicePlayer::stateChanged, this, [this](VoicePlayer::State state) {
        m_state = state;
        emit changed();
    });
    // The name's duration wins; the player's fills in when there is none.
    connect(player, &VoicePlayer::durationChanged, this, [this](qint64 durationMs) {
        if (m_durationMs == 0 && durationMs > 0) {
            m_durationMs = durationMs;
            emit changed();
        }
    });
    connect(player, &VoicePlayer::positionChanged, this, [this](qint64 positionMs) {
        m_positionMs = positionMs;
        emit changed();
    });
    connect(player, &VoicePlayer::finished, this, [this] {
        m_positionMs = 0;
        m_state = VoicePlayer::State::Stopped;
        emit changed();
    });
    connect(player, &VoicePlayer::failed, this, [this] { emit notice(u"语音加载失败"_s); });
}

} // namespace zuvo
