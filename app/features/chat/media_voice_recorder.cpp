/*
 * Records the default microphone to a file as AAC in an MPEG-4 container. Starting and stopping
 * are coroutines: each asks the recorder for a change, then awaitState holds the caller until the
 * recorder reports that state, fails or the wait runs out. The file is moved to the requested path
 * only after the stop is confirmed.
 */
#include "features/chat/media_voice_recorder.h"

#include "core/async/one_shot.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>
#include <stdexcept>

namespace zuvo {

namespace {

constexpr std::chrono::seconds stateWait { 5 };

// Waits until the recorder reaches `wanted`, or fails with its error.
QCoro::Task<void> awaitState(QMediaRecorder *recorder, QMediaRecorder::RecorderState wanted)
{
    // A state already reached emits no further change, so waiting for one here would only run into
    // the time limit.
    if (recorder->recorderState() == wanted)
        co_return;
    OneShot<void> reached;
    const QMetaObject::Connection state
        = QObject::connect(recorder, &QMediaRecorder::recorderStateChanged,
                           [reached, wanted](QMediaRecorder::RecorderState now) mutable {
                               if (now == wanted)
                                   reached.resolve();
                           });
    const QMetaObject::Connection error = QObject::connect(
        recorder, &QMediaRecorder::errorOccurred,
        [reached](QMediaRecorder::Error, const QString &text) mutable {
            reached.reject(std::make_exception_ptr(std::runtime_error(text.toStdString())));
        });
    try {
        co_await reached.wait(stateWait);
    } catch (...) {
        // The recorder outlives this call, so handlers left connected would pile up with each
        // start and stop.
        QObject::disconnect(state);
        QObject::disconnect(error);
        throw;
    }
    QObject::disconnect(state);
    QObject::disconnect(error);
}

} // namespace

MediaVoiceRecorder::MediaVoiceRecorder()
{
    m_session.setAudioInput(&m_input);
    m_session.setRecorder(&m_recorder);
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder.setMediaFormat(format);
    m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder.setAudioBitRate(bitRate);
    m_recorder.setAudioSampleRate(sampleRate);
    m_recorder.setAudioChannelCount(channelCount);
}

// A recording cut short by the view closing is not kept anywhere.
MediaVoiceRecorder::~MediaVoiceRecorder()
{
    m_recorder.stop();
    const QString actual = m_recorder.actualLocation().toLocalFile();
    if (!actual.isEmpty() && actual != m_path)
        QFile::remove(actual);
}

void MediaVoiceRecorder::settleFile()
{
    const QString actual = m_recorder.actualLocation().toLocalFile();
    if (actual.isEmpty() || actual == m_path || !QFile::exists(actual))
        return;
    // QFile::rename does not overwrite, so an older file at the target goes first. The checks
    // above make sure a recording exists to replace it.
    QFile::remove(m_path);
    QFile::rename(actual, m_path);
}

QCoro::Task<void> MediaVoiceRecorder::start(QString path)
{
    if (QMediaDevices::audioInputs().isEmpty())
        throw std::runtime_error("没有可用的麦克风");
    // Looked up at each start, so a default microphone changed between two recordings is picked
    // up.
    m_input.setDevice(QMediaDevices::defaultAudioInput());
    m_path = path;
    m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
    m_recorder.record();
    co_await awaitState(&m_recorder, QMediaRecorder::RecordingState);
}

QCoro::Task<void> MediaVoiceRecorder::stop()
{
    m_recorder.stop();
    // Until the recorder has stopped it may still be writing, and the file must not be moved under
    // it.
    co_await awaitState(&m_recorder, QMediaRecorder::StoppedState);
    settleFile();
}

} // namespace zuvo
