/*
 * Runs the attachment side of a chat view against the demo server, without a window. A file goes
 * from a drop or the clipboard to an upload and into the pending list, and leaves that list with
 * the next message or by removal. The tests wait for the view's tasks with QCoro::waitFor, which
 * runs the event loop until a task ends, so the checks after it see the finished state. They look
 * in three places: the uploads the server stored, the pending list and the files on disk.
 */
#include "chat_action_fixtures.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders and returns the path, so that a call can stand where the path is
// needed. The file is closed, and its bytes flushed, when it leaves scope.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test file");
    file.write(bytes);
    return path;
}

// Joins name and type with a space so that one comparison covers both; a missing type leaves the
// name with a trailing space.
QStringList pendingNames(ChatViewState &view)
{
    QStringList names;
    for (const StoatAttachment &attachment : view.attachments()->pending()->attachments())
        names.append(attachment.filename() + u' ' + attachment.contentType().value_or(QString()));
    return names;
}

} // namespace

// Files for the next message: dropped, picked and pasted files are uploaded
// as the multipart field "file" under their own name and sent with the next
// message; temporary files go once they have served.
class TestChatAttachments : public QObject
{
    Q_OBJECT

private slots:
    void droppedFilesUploadUnderTheirBaseName()
    {
        ChatActionsFixture chat;
        QTemporaryDir folder;
        // The folder has a space, the name a space and non-ASCII letters, the extension capitals:
        // the server must get "照片 1.PNG", without the folder and spelled as on disk.
        const QString picture = writeFile(folder.filePath(u"sub dir/照片 1.PNG"_s), pngBytes());
        const QString notes = writeFile(folder.filePath(u"notes.pdf"_s), "%PDF");
        auto view = chat.open(chat.lounge);
        QSignalSpy notices(view.get(), &ChatViewState::notice);
        view->attachments()->setDragOver(true);
        // gone.txt does not exist and stands in the middle on purpose: it fails with a notice, and
        // notes.pdf after it is still uploaded.
        QCoro::waitFor(view->attachments()->dropFilesNow(
            { QUrl::fromLocalFile(picture), QUrl::fromLocalFile(folder.filePath(u"gone.txt"_s)),
              QUrl::fromLocalFile(notes) }));
        QVERIFY(!view->attachments()->dragOver());
        QVERIFY(!view->attachments()->uploading());

        const QList<StandinUpload> uploads = chat.newUploads();
        QCOMPARE(uploads.size(), 2);
        QCOMPARE(uploads.at(0).tag, u"attachments"_s);
        QCOMPARE(uploads.at(0).part.name, QByteArray("file"));
        QCOMPARE(QString::fromUtf8(uploads.at(0).part.fileName), u"照片 1.PNG"_s);
        QCOMPARE(uploads.at(0).part.bytes, pngBytes());
        QCOMPARE(QString::fromUtf8(uploads.at(1).part.fileName), u"notes.pdf"_s);
        QCOMPARE(
            pendingNames(*view),
            (QStringList { u"照片 1.PNG image/*"_s, u"notes.pdf application/octet-stream"_s }));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), u"gone.txt 上传失败"_s);

        // Sent with the next message, also without text.
        QCoro::waitFor(view->composer()->sendNow());
        const auto posts
            = chat.server.requestsTo("POST", u"/api/channels/"_s + chat.lounge + u"/messages"_s);
        QCOMPARE(posts.size(), 1);
        const boost::json::object body
            = boost::json::parse(posts.at(0).body.toStdString()).as_object();
        // The message names the files by the ids the server gave them, in the order of the drop.
        QCOMPARE(body.at("attachments"),
                 boost::json::parse("[\"" + uploads.at(0).id.toStdString() + "\",\""
                                    + uploads.at(1).id.toStdString() + "\"]"));
        QCOMPARE(view->attachments()->pending()->rowCount(), 0);
        // The user's own files stay where they were.
        QVERIFY(QFile::exists(picture));
    }

    void dropsDuringAnUploadAreIgnored()
    {
        ChatActionsFixture chat;
        QTemporaryDir folder;
        const QString file = writeFile(folder.filePath(u"a.png"_s), pngBytes());
        auto view = chat.open(chat.lounge);
        // Sets the flag by hand in place of a running upload.
        view->attachments()->setUploading(true);
        QCoro::waitFor(view->attachments()->dropFilesNow({ QUrl::fromLocalFile(file) }));
        QVERIFY(chat.newUploads().isEmpty());
    }

    void anUploadEndingAfterASwitchIsDropped()
    {
        ChatActionsFixture chat;
        QTemporaryDir folder;
        const QString file = writeFile(folder.filePath(u"a.png"_s), pngBytes());
        // The delay of 200 ms keeps the request open while the test switches channels.
        chat.server.respond("POST", u"/autumn/attachments"_s,
                            StandinReply::json({ { "id", "late" } }).after(200));
        auto view = chat.open(chat.lounge);
        // Not awaited yet: a QCoro task starts when it is called and runs to its first suspension,
        // so the upload is already under way when the channel changes. Waiting here would let it
        // end before the switch.
        auto upload = view->attachments()->upload(file, u"a.png"_s, u"image/*"_s);
        view->setChannelId(chat.feedback);
        QCoro::waitFor(std::move(upload));
        QCOMPARE(view->attachments()->pending()->rowCount(), 0);
    }

    void pasteTakesAPictureBeforeText()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        ChatComposer *composer = view->composer();
        composer->textEdited(u"abcd"_s, 4);

        QGuiApplication::clipboard()->setText(u"粘贴"_s);
        // Replaces the selection from 1 up to but not including 3: "abcd" loses "bc" and becomes
        // "a粘贴d".
        QCoro::waitFor(view->attachments()->pasteNow(1, 3));
        QCOMPARE(composer->input(), u"a粘贴d"_s);
        QVERIFY(chat.newUploads().isEmpty());
        // No selection at all: appended.
        QCoro::waitFor(view->attachments()->pasteNow(-1, -1));
        QCOMPARE(composer->input(), u"a粘贴d粘贴"_s);

        QImage picture(5, 3, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Setting an image replaces the clipboard's content, so the earlier text is gone and this
        // paste must leave the input alone.
        QGuiApplication::clipboard()->setImage(picture);
        QCoro::waitFor(view->attachments()->pasteNow(0, 0));
        QCOMPARE(composer->input(), u"a粘贴d粘贴"_s);
        QCOMPARE(chat.newUploads().size(), 1);
        const StandinFormPart part = chat.newUploads().at(0).part;
        QVERIFY(QString::fromUtf8(part.fileName).startsWith(u"paste_"_s));
        QCOMPARE(QImage::fromData(part.bytes, "PNG").size(), QSize(5, 3));
        // Taken as a copy, because sending empties the pending list and the path is still needed
        // afterwards.
        const StoatAttachment pasted = view->attachments()->pending()->attachments().at(0);
        QCOMPARE(pasted.contentType(), u"image/png"_s);
        QCOMPARE(QFileInfo(*pasted.localPath()).fileName(), QString::fromUtf8(part.fileName));
        QVERIFY(QFile::exists(*pasted.localPath()));

        // Once sent, the pasted file is gone.
        QCoro::waitFor(composer->sendNow());
        QVERIFY(!QFile::exists(*pasted.localPath()));
    }

    void pastedFilesGoWhenRemovedOrWhenTheViewCloses()
    {
        ChatActionsFixture chat;
        auto view = chat.open(chat.lounge);
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QGuiApplication::clipboard()->setImage(picture);
        QCoro::waitFor(view->attachments()->pasteNow(0, 0));
        // The same picture pasted again must get a file of its own; with a shared path, removing
        // the first would delete the second's file too.
        QCoro::waitFor(view->attachments()->pasteNow(0, 0));
        QCOMPARE(view->attachments()->pending()->rowCount(), 2);
        // Both paths are copied now, since the list shrinks with remove and is gone once the view
        // is reset.
        const QString first = *view->attachments()->pending()->attachments().at(0).localPath();
        const QString second = *view->attachments()->pending()->attachments().at(1).localPath();
        QVERIFY(first != second);
        view->attachments()->remove(0);
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
        view.reset();
        QVERIFY(!QFile::exists(second));
    }
};

QTEST_MAIN(TestChatAttachments)
#include "tst_chat_attachments.moc"
