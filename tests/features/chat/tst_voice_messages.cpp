#include "chat_action_fixtures.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"
#include "features/chat/voice_message_playback.h"
#include "features/chat/voice_recording.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The notice text is the signal's first argument. The order of emission is kept, so constLast() on
// the result is the newest notice.
QStringList noticesOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

} // namespace

// Voice messages without a microphone or speaker: a fake recorder writes
// the file, a fake player plays nothing. A recording goes to the channel it
// was started in or nowhere, under "voicemsg_<seconds>s.m4a".
class TestVoiceMessages : public QObject
{
    Q_OBJECT

private slots:
    void recordingIsSentWithTheComposersText()
    {
        ChatActionsFixture chat;
        const auto recorder = FakeVoiceRecorder::install();
        auto view = chat.open(chat.lounge);
        VoiceRecording *voice = view->voice();
        // The seconds shown are counted in ticks, so at 5 ms each the 61 needed below take about
        // 0.3 s instead of a minute.
        voice->setTickInterval(std::chrono::milliseconds(5));
        view->composer()->textEdited(u"听听这个"_s, 4);
        QCoro::waitFor(voice->startNow());
        QVERIFY(voice->recording());
        QCOMPARE(recorder->started.size(), 1);
        const QString path = recorder->started.at(0);
        QVERIFY(QFile::exists(path));
        QTRY_VERIFY(voice->seconds() >= 61);
        // Only the minutes are compared, because more ticks may have passed since 61 was reached.
        QCOMPARE(voice->timeText().left(2), u"1:"_s);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        // The count is read before waiting for the task: waiting runs the event loop, where
        // further ticks could arrive. The uploaded file name must carry exactly this number.
        auto stopping = voice->stopNow();
        const int seconds = voice->seconds();
        QCoro::waitFor(std::move(stopping));
        QVERIFY(!voice->recording());
        QCOMPARE(recorder->stopped, 1);

        QCOMPARE(chat.newUploads().size(), 1);
        QCOMPARE(QString::fromUtf8(chat.newUploads().at(0).part.fileName),
                 u"voicemsg_%1s.m4a"_s.arg(seconds));
        const auto posts
            = chat.server.requestsTo("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s);
        // Text and recording travel in one message: a single post has the composer's content and
        // one attachment.
        QCOMPARE(posts.size(), 1);
        const boost::json::object body
            = boost::json::parse(posts.at(0).body.toStdString()).as_object();
        QCOMPARE(body.at("content"), boost::json::value("听听这个"));
        QCOMPARE(body.at("attachments").as_array().size(), 1u);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!view->attachments()->uploading());
        QVERIFY(notices.isEmpty());
        VoiceRecorder::setFactory(nullptr);
    }

    void aSwitchDiscardsTheRecording()
    {
        ChatActionsFixture chat;
        const auto recorder = FakeVoiceRecorder::install();
        auto view = chat.open(chat.lounge);
        VoiceRecording *voice = view->voice();
        voice->setTickInterval(std::chrono::milliseconds(5));
        QCoro::waitFor(voice->startNow());
        QTRY_VERIFY(voice->seconds() >= 2);
        const QString path = recorder->started.at(0);
        view->setChannelId(chat.feedback);
        // The recording state ends within setChannelId itself, while the file may take some turns
        // of the event loop to go, hence the retrying check after it.
        QVERIFY(!voice->recording());
        QTRY_VERIFY(!QFile::exists(path));
        QCOMPARE(recorder->stopped, 1);
        // A stop that arrives after the switch must find nothing to send. The short wait gives a
        // mistaken upload or post time to reach the server before the checks.
        QCoro::waitFor(voice->stopNow());
        QTest::qWait(50);
        QVERIFY(chat.newUploads().isEmpty());
        QVERIFY(chat.server.requestsTo("POST", u"/api/channels/"_s + chat.feedback + u"/messages"_s)
                    .isEmpty());
        VoiceRecorder::setFactory(nullptr);
    }

    void aRecordingGoesWithItsView()
    {
        ChatActionsFixture chat;
        const auto recorder = FakeVoiceRecorder::install();
        auto view = chat.open(chat.lounge);
        QCoro::waitFor(view->voice()->startNow());
        const QString path = recorder->started.at(0);
        QVERIFY(QFile::exists(path));
        // No event loop runs between the reset and the next check, so destroying the view has to
        // delete the file before it returns.
        view.reset();
        QVERIFY(!QFile::exists(path));
        QVERIFY(chat.newUploads().isEmpty());
        VoiceRecorder::setFactory(nullptr);
    }

    void shortFailedAndRefusedRecordings()
    {
        ChatActionsFixture chat;
        const auto recorder = FakeVoiceRecorder::install();
        auto view = chat.open(chat.lounge);
        VoiceRecording *voice = view->voice();
        QSignalSpy notices(view.get(), &ChatViewState::notice);

        // Stopped before its first second.
        QCoro::waitFor(voice->startNow());
        // The recorder notes one path per start, so this recording is at index 0 and the next one
        // at index 1.
        const QString shortPath = recorder->started.at(0);
        QCoro::waitFor(voice->stopNow());
        QVERIFY(!QFile::exists(shortPath));
        QCOMPARE(noticesOf(notices), QStringList { u"录音时间太短"_s });

        // The upload is refused: nothing is sent and the file goes.
        voice->setTickInterval(std::chrono::milliseconds(5));
        // Uploads now get a 500. The message is posted only after its upload succeeds, so the
        // failure must end in a notice and no post.
        chat.server.respond("POST", u"/autumn/attachments"_s,
                            StandinReply::error(500, "InternalError"));
        QCoro::waitFor(voice->startNow());
        const QString refusedPath = recorder->started.at(1);
        QTRY_VERIFY(voice->seconds() >= 1);
        QCoro::waitFor(voice->stopNow());
        QCOMPARE(noticesOf(notices).constLast(), u"语音上传失败"_s);
        QVERIFY(!QFile::exists(refusedPath));
        QVERIFY(!view->attachments()->uploading());

        // No microphone: the reason without its type name.
        recorder->startError = u"RuntimeError: no audio input"_s;
        QCoro::waitFor(voice->startNow());
        QVERIFY(!voice->recording());
        QCOMPARE(noticesOf(notices).constLast(), u"无法开始录音：no audio input"_s);
        // Covers all three attempts above: too short, refused and never started.
        QVERIFY(chat.server.requestsTo("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s)
                    .isEmpty());
        VoiceRecorder::setFactory(nullptr);
    }

    void bubbleReadsTheDurationFromTheName()
    {
        ChatActionsFixture chat;
        // The playback owns the player; this pointer only watches it. It stays null until the
        // factory is called, which lets the tests see whether a player was made at all.
        QPointer<FakeVoicePlayer> player;
        VoicePlayer::setFactory([&player] {
            auto made = std::make_unique<FakeVoicePlayer>();
            player = made.get();
            return std::unique_ptr<VoicePlayer>(std::move(made));
        });
        const QString file = chat.storeFile("m4a bytes", "audio/mp4");
        VoiceMessagePlayback playback;
        playback.setSession(chat.session);
        playback.setUrl(chat.session->instanceConfig().fileUrl(u"attachments"_s, file));
        playback.setFilename(u"voicemsg_7s.m4a"_s);
        // The total is known from the file name before anything is downloaded or a player exists.
        QCOMPARE(playback.timeText(), u"0:00 / 0:07"_s);
        QCOMPARE(playback.progress(), 0.0);

        playback.toggle();
        // toggle() starts a download, and the player is made once the bytes are there, so it has
        // to be waited for.
        QTRY_VERIFY(player);
        QCOMPARE(player->loaded, QByteArray("m4a bytes"));
        QVERIFY(playback.playing());
        emit player->durationChanged(9000); // the name's duration wins
        // 3500 ms is shown as 0:03, rounded down, but progress uses the full value: 3500 / 7000 =
        // 0.5. With the player's 9000 it would be about 0.39.
        emit player->positionChanged(3500);
        QCOMPARE(playback.timeText(), u"0:03 / 0:07"_s);
        QCOMPARE(playback.progress(), 0.5);
        playback.toggle();
        QCOMPARE(player->calls.constLast(), u"pause"_s);

        // The end of the file puts the position back to zero and leaves the bubble stopped, so the
        // next toggle plays again on the same player.
        emit player->finished();
        QVERIFY(!playback.playing());
        QCOMPARE(playback.timeText(), u"0:00 / 0:07"_s);
        playback.toggle();
        QCOMPARE(player->calls.constLast(), u"play"_s);
        VoicePlayer::setFactory(nullptr);
    }

    void bubbleWithoutADurationInItsName()
    {
        ChatActionsFixture chat;
        QPointer<FakeVoicePlayer> player;
        VoicePlayer::setFactory([&player] {
            auto made = std::make_unique<FakeVoicePlayer>();
            player = made.get();
            return std::unique_ptr<VoicePlayer>(std::move(made));
        });
        VoiceMessagePlayback playback;
        playback.setSession(chat.session);
        playback.setFilename(u"song.mp3"_s);
        // Neither the name nor a player gives a duration yet, so the total is zero.
        QCOMPARE(playback.timeText(), u"0:00 / 0:00"_s);

        // Nothing to download: a notice and no player.
        playback.setUrl(chat.session->instanceConfig().fileUrl(u"attachments"_s, u"missing"_s));
        QSignalSpy notices(&playback, &VoiceMessagePlayback::notice);
        playback.toggle();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), u"语音加载失败"_s);
        QVERIFY(!player);

        // A failed load is not final: with a new address the next toggle downloads again and makes
        // a player.
        playback.setUrl(chat.session->instanceConfig().fileUrl(
            u"attachments"_s, chat.storeFile("mp3", "audio/mpeg")));
        playback.toggle();
        QTRY_VERIFY(player);
        // With no duration in the name the player's own is used: 5000 ms gives 0:05. Compare the
        // 9000 ignored in the test above.
        emit player->durationChanged(5000);
        QCOMPARE(playback.timeText(), u"0:00 / 0:05"_s);
        VoicePlayer::setFactory(nullptr);
    }
};

QTEST_MAIN(TestVoiceMessages)
#include "tst_voice_messages.moc"
