/*
 * Takes a recording from start to sent message or to the bin. startNow() sets the recorder running
 * and notes path and channel; stopNow() takes these out of the members, finishes the file and
 * passes it to send(), while discard() passes it to finish(), which only deletes it. The steps are
 * coroutines, and the view may close or switch channel during a wait, so each checks after waiting
 * that the object still lives before it uses the view again.
 */
#include "features/chat/voice_recording.h"

#include "features/chat/attachment_names.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"
#include "features/chat/chat_view_state.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// "RuntimeError: no device" reads "no device".
QString reasonOf(const std::exception_ptr &error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        text = QString::fromUtf8(caught.what());
    } catch (...) {
        text = u"未知错误"_s;
    }
    // Only one leading word goes, and only when a colon follows it directly: "no device: busy"
    // stays whole.
    static const QRegularExpression typeName(u"^[A-Za-z_]+:\\s*"_s);
    return text.replace(typeName, QString());
}

} // namespace

VoiceRecording::VoiceRecording(ChatViewState &view, QObject *parent) : QObject(parent), m_view(view)
{
    m_ticks.setInterval(std::chrono::seconds(1));
    m_ticks.setTimerType(Qt::PreciseTimer);
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        ++m_seconds;
        emit secondsChanged();
    });
}

// A recording still running when the view closes is neither sent nor kept.
VoiceRecording::~VoiceRecording() = default;

QString VoiceRecording::timeText() const
{
    return minutesSeconds(m_seconds);
}

void VoiceRecording::setRecording(bool recording)
{
    if (recording != m_recording) {
        m_recording = recording;
        emit recordingChanged();
    }
}

void VoiceRecording::start()
{
    fireAndForget(startNow());
}

QCoro::Task<void> VoiceRecording::startNow()
{
    // m_recording turns true only after the recorder runs; m_starting covers the time before, so a
    // second tap cannot start another recorder.
    if (m_recording || m_starting)
        co_return;
    m_starting = true;
    QPointer<VoiceRecording> self(this);
    // Noted before the wait, to tell afterwards whether the view has switched channel.
    const QString channel = m_view.channelId();
    TemporaryFiles &temporary = m_view.attachments()->temporaryFiles();
    const QString path = temporary.newPath(u"voicemsg_"_s, u".m4a"_s);
    std::unique_ptr<VoiceRecorder> recorder = VoiceRecorder::create();
    VoiceRecorder *started = recorder.get();
    m_recorder = std::move(recorder);
    try {
        co_await started->start(path);
    } catch (...) {
        if (!self)
            co_return;
        m_starting = false;
        m_recorder.reset();
        temporary.release(path);
        emit m_view.notice(u"无法开始录音："_s + reasonOf(std::current_exception()), false,
                           ChatViewState::noticeMs);
        co_return;
    }
    if (!self)
        co_return;
    m_starting = false;
    // The channel changed while the recorder was starting. discard() does nothing at that point,
    // because m_recording is still false, so the recording is thrown away here.
    if (m_view.channelId() != channel) {
        fireAndForget(finish(std::move(m_recorder), path));
        co_return;
    }
    m_path = path;
    m_channelId = channel;
    m_seconds = 0;
    emit secondsChanged();
    setRecording(true);
    m_ticks.start();
}

void VoiceRecording::stop()
{
    fireAndForget(stopNow());
}

QCoro::Task<void> VoiceRecording::stopNow()
{
    if (!m_recording)
        co_return;
    // Recorder, path and channel move into locals before the wait, so a new recording can start
    // meanwhile without the two mixing.
    std::unique_ptr<VoiceRecorder> recorder = std::move(m_recorder);
    const QString path = std::exchange(m_path, {});
    const QString channel = std::exchange(m_channelId, {});
    const int seconds = m_seconds;
    m_ticks.stop();
    // Cleared before the wait, so a second stop returns at once.
    setRecording(false);
    QPointer<VoiceRecording> self(this);
    try {
        co_await recorder->stop();
    } catch (...) {
        // The file holds what was recorded until then.
    }
    recorder.reset();
    if (!self)
        co_return;
    // Whole ticks are counted: with the one-second interval, 0.9 s is still 0 and is dropped,
    // while 1.5 s is sent as 1.
    if (seconds < 1) {
        m_view.attachments()->temporaryFiles().release(path);
        emit m_view.notice(u"录音时间太短"_s, false, ChatViewState::noticeMs);
        co_return;
    }
    co_await send(path, seconds, channel);
}

QCoro::Task<void> VoiceRecording::send(QString path, int seconds, QString channelId)
{
    QPointer<VoiceRecording> self(this);
    QPointer<AppState> session = m_view.session();
    ChatAttachments *attachments = m_view.attachments();
    // The session may have gone, or the channel changed, while the recorder was stopping.
    if (!session || m_view.channelId() != channelId) {
        attachments->temporaryFiles().release(path);
        co_return;
    }
    const QString name = voiceMessageName(seconds);
    attachments->setUploading(true);
    try {
        const QString id = co_await session->stoatClient()->uploadAttachment(path, name);
        // Only into the composer of the channel it was recorded in.
        if (self && self->m_view.channelId() == channelId) {
            StoatAttachment::Fields fields;
            fields.id = id;
            fields.filename = name;
            fields.contentType = u"audio/mp4"_s;
            // The attachment has to be pending before sendNow() runs, so that it goes out with the
            // message.
            attachments->pending()->append(StoatAttachment(std::move(fields)));
            co_await self->m_view.composer()->sendNow();
        }
    } catch (...) {
        if (self)
            emit self->m_view.notice(u"语音上传失败"_s, false, ChatViewState::noticeMs);
    }
    if (!self)
        co_return;
    // Reached after success, failure and a channel switch alike, so the uploading flag does not
    // stay set and the file is deleted.
    attachments->setUploading(false);
    attachments->temporaryFiles().release(path);
}

void VoiceRecording::discard()
{
    if (!m_recording)
        return;
    m_ticks.stop();
    m_channelId.clear();
    setRecording(false);
    // m_seconds keeps its last value here; the next start sets it back to 0.
    fireAndForget(finish(std::move(m_recorder), std::exchange(m_path, {})));
}

// Owns the recorder by value, so it lives until its stop() completes even when this object is
// destroyed first. In that case the file is left to the destructor of TemporaryFiles.
QCoro::Task<void> VoiceRecording::finish(std::unique_ptr<VoiceRecorder> recorder, QString path)
{
    QPointer<VoiceRecording> self(this);
    try {
        co_await recorder->stop();
    } catch (...) {
        // Thrown away either way.
    }
    recorder.reset();
    if (self)
        m_view.attachments()->temporaryFiles().release(path);
}

} // namespace zuvo
