#pragma once

#include "core/platform/file_dialogs.h"
#include "demo_session.h"
#include "features/chat/chat_view_state.h"
#include "features/chat/voice_player.h"
#include "features/chat/voice_recorder.h"
#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_demo_world.h"
#include "standin_spaces.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQueue>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace zuvo::testing {

// The demo account signed in against the demo stand-in, with chat views on
// channels of its own that tests fill.
struct ChatActionsFixture
{
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    DemoServer &demo = demoSession.demo();
    AppState *session = &demoSession.state();
    const QString lounge = demoSession.channelNamed("闲聊");
    const QString feedback = demoSession.channelNamed("意见反馈");

    std::unique_ptr<ChatViewState> open(const QString &channelId)
    {
        auto view = std::make_unique<ChatViewState>();
        view->setSession(session);
        view->setChannelId(channelId);
        if (!QTest::qWaitFor([&] { return !view->loading(); }, 5000))
            qFatal("the first page did not arrive");
        return view;
    }

    QString selfId() const { return demo.world().selfId; }

    // The uploads the test made, after those the demo world seeded.
    const qsizetype seededUploads = demo.spaces().uploads.size();
    QList<StandinUpload> newUploads() const { return demo.spaces().uploads.mid(seededUploads); }

    // A stored file the stand-in serves under /autumn/attachments/<id>.
    QString storeFile(const QByteArray &bytes, const QByteArray &contentType)
    {
        const QString id = StandinChat::nextId();
        demo.spaces().uploads.append(
            { QStringLiteral("attachments"), id, { "file", "f", contentType, bytes } });
        return id;
    }

    // Adds a message with attachments to a channel and returns its id.
    QString addMessage(const QString &channelId, const QString &authorId, const QString &content,
                       const QList<std::pair<QString, QString>> &attachments = {})
    {
        const QString id = StandinChat::nextId();
        boost::json::array files;
        for (const auto &[fileId, name] : attachments)
            files.push_back({ { "_id", fileId.toStdString() },
                              { "tag", "attachments" },
                              { "filename", name.toStdString() },
                              { "content_type", "image/png" } });
        boost::json::object message { { "_id", id.toStdString() },
                                      { "channel", channelId.toStdString() },
                                      { "author", authorId.toStdString() },
                                      { "content", content.toStdString() } };
        if (!files.empty())
            message["attachments"] = files;
        demo.chat().addMessage(message);
        return id;
    }
};

inline QByteArray pngBytes(int width = 6, int height = 4)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Save and open dialogs that answer from queues and note what they were
// asked.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    QQueue<QStringList> openAnswers;
    QQueue<std::optional<QString>> saveAnswers;
    QStringList suggestedNames;

    QCoro::Task<QStringList> open(FileTypeGroup, bool) override
    {
        co_return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
    }
    QCoro::Task<std::optional<QString>> save(FileTypeGroup, QString suggestedName) override
    {
        suggestedNames.append(suggestedName);
        co_return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }
};

// A recorder without a microphone: it writes a few bytes where it was told
// to record, or refuses to start when asked to.
class FakeVoiceRecorder final : public VoiceRecorder
{
public:
    struct Script
    {
        QString startError; // empty: starts
        QStringList started; // paths, in order
        int stopped = 0;
    };

    explicit FakeVoiceRecorder(std::shared_ptr<Script> script) : m_script(std::move(script)) { }

    QCoro::Task<void> start(QString path) override
    {
        if (!m_script->startError.isEmpty())
            throw std::runtime_error(m_script->startError.toStdString());
        m_script->started.append(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("fake m4a");
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        ++m_script->stopped;
        co_return;
    }

    // Installs this kind of recorder for the rest of the test.
    static std::shared_ptr<Script> install()
    {
        auto script = std::make_shared<Script>();
        VoiceRecorder::setFactory(
            [script] { return std::unique_ptr<VoiceRecorder>(new FakeVoiceRecorder(script)); });
        return script;
    }

private:
    std::shared_ptr<Script> m_script;
};

// A player without sound: tests drive its signals.
class FakeVoicePlayer final : public VoicePlayer
{
public:
    QByteArray loaded;
    QStringList calls;

    void load(QByteArray bytes) override { loaded = bytes; }
    void play() override
    {
        calls.append(QStringLiteral("play"));
        emit stateChanged(State::Playing);
    }
    void pause() override
    {
        calls.append(QStringLiteral("pause"));
        emit stateChanged(State::Paused);
    }
    void seek(qint64 positionMs) override
    {
        calls.append(QStringLiteral("seek ") + QString::number(positionMs));
        emit positionChanged(positionMs);
    }
};

} // namespace zuvo::testing
