#include "chat_action_fixtures.h"
#include "features/chat/chat_composer.h"
#include "features/chat/message_actions.h"
#include "features/chat/message_menu.h"
#include "features/chat/message_pictures.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Boost's JSON string is a type of its own, so the value passes through std::string to be read as
// UTF-8.
QString text(const boost::json::value &value)
{
    return QString::fromStdString(std::string(value.as_string()));
}

// The first argument of a notice is its text. Comparing the whole list checks the number and order
// of notices too.
QStringList noticesOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

// Used to set answers as well as to look up requests, so both refer to the same path.
QString messagePath(const QString &channel, const QString &message)
{
    return u"/api/channels/"_s + channel + u"/messages/"_s + message;
}

} // namespace

// The actions of a message's menu against the stand-in: each sends its one
// request, shows its change at once or after the answer, and puts back an
// optimistic change that the server refused.
class TestMessageActions : public QObject
{
    Q_OBJECT

private slots:
    void pinToggle_data()
    {
        QTest::addColumn<bool>("pinnedBefore");
        QTest::addColumn<int>("status");
        QTest::newRow("pin accepted") << false << 204;
        QTest::newRow("pin refused") << false << 403;
        QTest::newRow("unpin refused") << true << 403;
    }
    void pinToggle()
    {
        QFETCH(bool, pinnedBefore);
        QFETCH(int, status);
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        const QString id = view->timeline()->messages().at(2).id();
        // Sets the starting state in the timeline only. With true the toggle has to unpin, which
        // goes out as DELETE instead of POST.
        view->timeline()->setPinnedOfId(id, pinnedBefore);
        const QByteArray method = pinnedBefore ? "DELETE" : "POST";
        if (status != 204)
            chat.server.respond(method, u"/api/channels/:channel/messages/:message/pin"_s,
                                StandinReply::error(status, "MissingPermission"));
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        // The task is kept and not awaited yet. It runs up to its first suspension, which is
        // enough to see the change made ahead of the answer.
        auto toggle = view->actions()->togglePinNow(id);
        // Shown before the server answers.
        QCOMPARE(view->timeline()->messages().at(2).pinned(), !pinnedBefore);
        QCoro::waitFor(std::move(toggle));
        QCOMPARE(chat.server.requestsTo(method, messagePath(chat.lounge, id) + u"/pin"_s).size(),
                 1);
        // A refusal puts the old state back: unpinned with 403 goes to pinned and returns to
        // unpinned, while with 204 it stays pinned.
        const bool refused = status != 204;
        QCOMPARE(view->timeline()->messages().at(2).pinned(),
                 refused ? pinnedBefore : !pinnedBefore);
        QCOMPARE(noticesOf(notices),
                 refused ? QStringList { u"置顶操作失败（需要频道管理权限）"_s } : QStringList());
    }

    void deleteRemovesOnlyWhatTheServerDeleted()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        // Both ids are read up front, because positions shift once a message is removed.
        const QString kept = view->timeline()->messages().at(1).id();
        const QString gone = view->timeline()->messages().at(0).id();
        // The refusal is set for the path of this one message, so deleting the other still gets
        // the normal answer.
        chat.server.respond("DELETE", messagePath(chat.lounge, kept),
                            StandinReply::error(403, "MissingPermission"));
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        QCoro::waitFor(view->actions()->deleteNow(kept));
        QVERIFY(view->timeline()->indexOfId(kept) >= 0);
        QCOMPARE(noticesOf(notices), QStringList { u"删除失败"_s });

        QCoro::waitFor(view->actions()->deleteNow(gone));
        QCOMPARE(chat.server.requestsTo("DELETE", messagePath(chat.lounge, gone)).size(), 1);
        QCOMPARE(view->timeline()->indexOfId(gone), -1);
        // Still the one notice from the refusal: a deletion that works says nothing.
        QCOMPARE(notices.size(), 1);
    }

    // A message that failed to send exists only on this side, in the timeline and among the
    // pending messages. Deleting it has to clear both and send no request.
    void deletingAFailedMessageAsksNoServer()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        chat.server.respond("POST", u"/api/channels/:channel/messages"_s,
                            StandinReply::error(503, "InternalError"));
        view->composer()->textEdited(u"发不出去"_s, 4);
        QCoro::waitFor(view->composer()->sendNow());
        // Held as a copy, since its id is needed after the message has left the timeline.
        const StoatMessage failed = view->timeline()->messages().constFirst();
        QVERIFY(failed.failed());
        // The pending entry may appear only after sendNow has ended. Without this wait, the later
        // check for an empty list could pass before anything was stored.
        QTRY_COMPARE(chat.session->pendingMessages()->state().size(), 1);
        // contains() compares whole maps, so action, label, icon and flag together describe the
        // edit entry that a failed message must not offer.
        QVERIFY(!MessageMenu::of(failed, chat.selfId())
                     .toVariant()
                     .value(u"entries"_s)
                     .toList()
                     .contains(QVariantMap { { u"action"_s, u"edit"_s },
                                             { u"label"_s, u"编辑"_s },
                                             { u"icon"_s, u"edit"_s },
                                             { u"destructive"_s, false } }));

        // Drops the POST of the failed send, so what is recorded from here on comes from the
        // deletion.
        chat.server.clearRequests();
        QCoro::waitFor(view->actions()->deleteNow(failed.id()));
        QCOMPARE(view->timeline()->indexOfId(failed.id()), -1);
        QVERIFY(chat.session->pendingMessages()->state().isEmpty());
        QVERIFY(chat.server.requestsTo("DELETE", messagePath(chat.lounge, failed.id())).isEmpty());
        // Looks at the method alone, to catch a DELETE sent to some other path as well.
        for (const StandinRequest &request : chat.server.requests())
            QVERIFY2(request.method != "DELETE", qPrintable(request.path));
    }

    // Forwarding posts a new message to the other channel and refers to the stored file by its id,
    // so the file is not uploaded again.
    void forwardSendsTheContentAndAttachmentIds()
    {
        ChatActionsFixture chat;
        const QString file = chat.storeFile(pngBytes(), "image/png");
        const QString id = chat.addMessage(chat.lounge, chat.demo.world().peerId, u"看这张"_s,
                                           { { file, u"a.png"_s } });
        auto view = chat.open(chat.lounge);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        // The forwarded copy belongs to the other channel, so the open timeline must keep its
        // number of rows.
        const int rows = view->timeline()->rowCount();
        QCoro::waitFor(view->actions()->forwardNow(chat.feedback, id));
        const auto posts
            = chat.server.requestsTo("POST", u"/api/channels/"_s + chat.feedback + u"/messages"_s);
        QCOMPARE(posts.size(), 1);
        // The attachments are a plain array of file ids, without the name a.png. A forward is no
        // reply, so "replies" may be left out or empty.
        const boost::json::object body
            = boost::json::parse(posts.at(0).body.toStdString()).as_object();
        QCOMPARE(text(body.at("content")), u"看这张"_s);
        QCOMPARE(body.at("attachments"), boost::json::parse("[\"" + file.toStdString() + "\"]"));
        QVERIFY(!body.contains("replies") || body.at("replies").as_array().empty());
        QCOMPARE(text(body.at("nonce")).size(), 36);
        QCOMPARE(noticesOf(notices), QStringList { u"已转发到 意见反馈"_s });
        QCOMPARE(view->timeline()->rowCount(), rows);

        // From here on posting is refused. The spy still holds the notice of the first forward, so
        // only the last one is compared.
        chat.server.respond("POST", u"/api/channels/:channel/messages"_s,
                            StandinReply::error(403, "MissingPermission"));
        QCoro::waitFor(view->actions()->forwardNow(chat.feedback, id));
        QCOMPARE(noticesOf(notices).constLast(), u"转发失败"_s);
    }

    void copyTextAndLink()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        const QList<StoatMessage> &messages = view->timeline()->messages();
        // Searches for a message with text instead of relying on a position in the demo data.
        const auto text
            = std::find_if(messages.cbegin(), messages.cend(),
                           [](const StoatMessage &m) { return !m.content().isEmpty(); });
        QVERIFY(text != messages.cend());
        // Copied out of the list, because waitFor runs the event loop and a change to the timeline
        // could leave the iterator dangling.
        const StoatMessage message = *text;
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        QCoro::waitFor(view->actions()->copyNow(message.id()));
        QCOMPARE(QGuiApplication::clipboard()->text(), message.content());
        QCOMPARE(noticesOf(notices), QStringList { u"已复制"_s });
        // The third argument of a notice is how long it shows; copying uses its own duration.
        QCOMPARE(notices.at(0).at(2).toInt(), ChatViewState::copiedNoticeMs);

        // Copying the link needs no waiting and gives no notice, so the count below stays at one.
        view->actions()->copyLink(message.id());
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"https://"_s + chat.server.host() + u"/app/channel/"_s + chat.lounge + u'/'
                     + message.id());
        QCOMPARE(notices.size(), 1);
    }

    // A message of files alone (the lounge's voice message) copies their
    // names rather than emptying the clipboard.
    void copyFilesOnlyGivesTheirNames()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        QString id;
        for (const StoatMessage &message : view->timeline()->messages()) {
            // Pictures are left out because copying one puts the image itself on the clipboard. If
            // several messages fit, the last one found is used.
            if (message.content().isEmpty() && !message.attachments().isEmpty()
                && !message.attachments().constFirst().isImage())
                id = message.id();
        }
        QVERIFY(!id.isEmpty());
        // With a known text in place, a clipboard left untouched fails the comparison just as an
        // emptied one does.
        QGuiApplication::clipboard()->setText(u"之前的"_s);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        QCoro::waitFor(view->actions()->copyNow(id));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"voicemsg_3s.m4a"_s);
        QCOMPARE(noticesOf(notices), QStringList { u"已复制"_s });
        // The hover toolbar's copy too.
        QGuiApplication::clipboard()->setText(u"之前的"_s);
        // This call is not awaited and the clipboard is read right after it, so the names have to
        // be there by the time it returns.
        view->copyMessage(id);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"voicemsg_3s.m4a"_s);
    }

    void copyPictureDecodesTheBytesWhateverTheName()
    {
        ChatActionsFixture chat;
        // PNG bytes under a JPEG name.
        const QString file = chat.storeFile(pngBytes(6, 4), "image/jpeg");
        const QString id = chat.addMessage(chat.lounge, chat.demo.world().peerId, QString(),
                                           { { file, u"photo.jpg"_s } });
        // No file was stored under this id, so the download for this message has to fail.
        const QString missing = chat.addMessage(chat.lounge, chat.demo.world().peerId, QString(),
                                                { { u"no-such-file"_s, u"x.png"_s } });
        auto view = chat.open(chat.lounge);
        // Taken before the copy, so files already lying in the temporary folder do not disturb the
        // comparison afterwards.
        const QStringList before = QDir::temp().entryList({ u"clip_*"_s });
        // Emptied first, so the image found below can only come from this copy. Its size of 6 by 4
        // shows that the PNG bytes were decoded despite the JPEG name and type.
        QGuiApplication::clipboard()->clear();
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        QCoro::waitFor(view->actions()->copyNow(id));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(6, 4));
        QCOMPARE(noticesOf(notices), QStringList { u"图片已复制到剪贴板"_s });
        // Nothing downloaded stays behind.
        QCOMPARE(QDir::temp().entryList({ u"clip_*"_s }), before);

        QCoro::waitFor(view->actions()->copyNow(missing));
        QCOMPARE(noticesOf(notices).constLast(), u"图片下载失败，无法复制"_s);
    }

    void savingSeveralPicturesSumsUp()
    {
        ChatActionsFixture chat;
        QTemporaryDir folder;
        // The scripted dialogs replace the platform's for the whole process, not just for this
        // view, so the test takes them out again at its end.
        auto dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::setPlatform(dialogs);
        QList<std::pair<QString, QString>> files;
        // PNG bytes under the names p0.jpg to p2.jpg, so name and content disagree about the
        // extension.
        for (int i = 0; i < 3; ++i)
            files.append({ chat.storeFile(pngBytes(), "image/png"), u"p%1.jpg"_s.arg(i) });
        const QString id = chat.addMessage(chat.lounge, chat.demo.world().peerId, QString(), files);
        auto view = chat.open(chat.lounge);
        // The dialogs take these answers in order: a path, a cancel, a path. The cancel skips one
        // picture without ending the run, so three dialogs are asked and the notice counts 2/3.
        dialogs->saveAnswers.enqueue(folder.filePath(u"a.png"_s));
        dialogs->saveAnswers.enqueue(std::nullopt);
        dialogs->saveAnswers.enqueue(folder.filePath(u"c.png"_s));
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        QCoro::waitFor(view->actions()->pictures()->saveAll(
            view->timeline()->messages().at(view->timeline()->indexOfId(id))));
        QCOMPARE(noticesOf(notices), QStringList { u"保存完成 2/3 张"_s });
        QCOMPARE(dialogs->suggestedNames.size(), 3);
        // The bytes decide the extension, not the sender's name.
        for (const QString &name : std::as_const(dialogs->suggestedNames))
            QVERIFY2(name.endsWith(u".png"_s), qPrintable(name));
        // Reads the third picture because it comes after the cancelled one and so proves that
        // saving went on with the right bytes.
        QFile saved(folder.filePath(u"c.png"_s));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pngBytes());

        // Cleared so that only the notice of the single save remains. That one names the path
        // where the summary gave a count.
        notices.clear();
        dialogs->saveAnswers.enqueue(folder.filePath(u"one.png"_s));
        QVERIFY(QCoro::waitFor(view->actions()->pictures()->saveOne(
            chat.session->instanceConfig().fileUrl(u"attachments"_s, files.at(0).first), u"x.jpg"_s,
            true)));
        QCOMPARE(noticesOf(notices),
                 QStringList { u"已保存到 "_s + folder.filePath(u"one.png"_s) });
        FileDialogs::setPlatform(nullptr);
    }
};

// The clipboard needs a QGuiApplication, so the main without a GUI would not do here.
QTEST_MAIN(TestMessageActions)
#include "tst_message_actions.moc"
