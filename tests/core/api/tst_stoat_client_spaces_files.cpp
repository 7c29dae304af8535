/*
 * Drives a StoatClient against a local StandinServer to pin down two file-service features: form
 * uploads and link previews. init() gives each test row a fresh server, the StandinSpaces answers
 * on it and an empty temporary folder, and cleanup() takes them down again. A typical test writes
 * a file, builds a client, awaits one call and then compares both the result and the request the
 * server recorded. A special reply has to be registered with respond() before the call it should
 * answer. Failed uploads surface as typed errors, whereas an unusable preview comes back as an
 * empty optional.
 */
#include "await_task.h"
#include "core/api/operation_errors.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "stoat_client_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::failureOf;
using zuvo::testing::formParts;
using zuvo::testing::StandinFormPart;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
using zuvo::testing::StandinSpaces;

namespace bj = boost::json;

using Upload = QCoro::Task<QString> (StoatClient::*)(QString, QString);
// Lets the member-function pointer travel through Qt's test data, so that one test body can run
// against four upload methods.
Q_DECLARE_METATYPE(Upload)

class TestStoatClientSpacesFiles : public QObject
{
    Q_OBJECT

private:
    // Needs a started server, since the host comes from it. The limits are plain members, so a
    // test can still change them on the returned client before it starts a call.
    std::unique_ptr<StoatClient> client(bool signedIn = true)
    {
        auto stoat = zuvo::testing::makeStandinClient(m_server->host());
        // The third value is the receive limit: uploadTimesOut() lowers it to 150 ms and gets
        // receiveTimeout.
        stoat->fileServiceTimeouts.upload = { 2s, 0ms, 2s };
        stoat->fileServiceTimeouts.embed = { 2s, 0ms, 2s };
        if (signedIn)
            stoat->setToken(QStringLiteral("tok-1"));
        return stoat;
    }

    // Returns the full path inside the temporary folder. The QFile closes on leaving the function,
    // which flushes the bytes, so a client that opens the path afterwards finds the complete
    // content. A path that cannot be written aborts the whole run through qFatal instead of
    // failing one test.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

private slots:
    // Runs before each test row. StandinSpaces is built on a reference to the server, so the
    // server has to exist first.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_spaces = std::make_unique<StandinSpaces>(*m_server);
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
    }

    // StandinSpaces goes before the server it was built on.
    void cleanup()
    {
        m_spaces.reset();
        m_server.reset();
        m_files.reset();
    }

    // ---- Uploads ----

    void upload_data()
    {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentType");

        // Upper-case extension and non-ASCII name: the type lookup must ignore case, and the name
        // must reach the form as UTF-8.
        QTest::newRow("attachment picture") << &StoatClient::uploadAttachment << "attachments"
                                            << "照片.JPG" << QByteArray("image/jpeg");
        QTest::newRow("voice message") << &StoatClient::uploadAttachment << "attachments"
                                       << "voicemsg_12s.m4a" << QByteArray("audio/mp4");
        // An extension without a known type, like a name without one, falls back to
        // application/octet-stream; the upload still goes ahead.
        QTest::newRow("unknown extension") << &StoatClient::uploadAttachment << "attachments"
                                           << "data.zzqq" << QByteArray("application/octet-stream");
        QTest::newRow("no extension") << &StoatClient::uploadAttachment << "attachments"
                                      << "README" << QByteArray("application/octet-stream");
        QTest::newRow("avatar") << &StoatClient::uploadAvatar << "avatars"
                                << "me.png" << QByteArray("image/png");
        QTest::newRow("space icon") << &StoatClient::uploadServerIcon << "icons"
                                    << "icon.webp" << QByteArray("image/webp");
        QTest::newRow("space banner") << &StoatClient::uploadServerBanner << "banners"
                                      << "banner.gif" << QByteArray("image/gif");
    }

    void upload()
    {
        QFETCH(Upload, upload);
        QFETCH(QString, tag);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentType);
        // Bytes that are no text: a line break, a zero and the form's own dashes.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x00--boundary\r\n", 19).repeated(500);
        // The name on disk differs from fileName, so the name and content type found in the form
        // must stem from the argument and not from the path.
        const QString path = writeFile(QStringLiteral("on-disk.bin"), bytes);

        auto stoat = client();
        // The local variable upload hides the slot of the same name here; ->* calls whichever
        // client method the row supplied.
        const QString id = awaitTask((stoat.get()->*upload)(path, fileName));

        QCOMPARE(m_server->requests().size(), 1);
        const StandinRequest request = m_server->requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        // The upload method alone decides the last path segment: uploadAvatar posts to
        // /autumn/avatars, uploadServerIcon to /autumn/icons.
        QCOMPARE(request.path, QStringLiteral("/autumn/") + tag);
        QCOMPARE(request.header("x-session-token"), QByteArray("tok-1"));
        const QList<StandinFormPart> parts = formParts(request);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).name, QByteArray("file"));
        QCOMPARE(QString::fromUtf8(parts.at(0).fileName), fileName);
        QCOMPARE(parts.at(0).contentType, contentType);
        // The explicit length of 19 carries the literal past its zero byte, which would otherwise
        // end it after 6 bytes. Repeated 500 times, that makes 9500 bytes which must arrive
        // unchanged.
        QCOMPARE(parts.at(0).bytes, bytes);

        QCOMPARE(m_spaces->uploads.size(), 1);
        // The caller gets the very id under which the server recorded the file.
        QCOMPARE(id, m_spaces->uploads.at(0).id);
        QCOMPARE(m_spaces->uploads.at(0).tag, tag);
    }

    void uploadWithoutSession()
    {
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        auto stoat = client(false);
        awaitTask(stoat->uploadAvatar(path, QStringLiteral("a.png")));
        // Signed out, the header is left out altogether instead of being sent empty, and the
        // upload still succeeds.
        QVERIFY(!m_server->requests().constFirst().headers.contains("x-session-token"));
    }

    // A quote or line break in the name would end the header parameter.
    void uploadNameCannotBreakTheForm()
    {
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        auto stoat = client();
        awaitTask(stoat->uploadAttachment(
            path, QStringLiteral("a\"b\r\nContent-Type: text/html\r\n.png")));
        const QList<StandinFormPart> parts = formParts(m_server->requests().constFirst());
        QCOMPARE(parts.size(), 1);
        // The quote becomes %22, CR becomes %0D and LF becomes %0A, while the colon, slash and
        // spaces stay as they are. The form therefore still parses as one part.
        QCOMPARE(parts.at(0).fileName, QByteArray("a%22b%0D%0AContent-Type: text/html%0D%0A.png"));
        // The type follows the .png at the end of the name; the text/html in the middle remains
        // mere name text.
        QCOMPARE(parts.at(0).contentType, QByteArray("image/png"));
        QCOMPARE(parts.at(0).bytes, QByteArray("png"));
    }

    void uploadOfMissingFileSendsNothing()
    {
        auto stoat = client();
        // The file has to be opened before the request goes out, or the server would have seen a
        // POST. The error carries the path that was passed in, so a caller can tell which file
        // failed.
        const auto error = failureOf<FileReadError>(stoat->uploadAttachment(
            m_files->filePath(QStringLiteral("gone.png")), QStringLiteral("gone.png")));
        QVERIFY(error);
        QCOMPARE(error->path(), m_files->filePath(QStringLiteral("gone.png")));
        QVERIFY(m_server->requests().isEmpty());
    }

    // An upload answer has to be a JSON object with a text id. Nothing is converted: the number 5
    // does not become "5", and a bare F1 in a list or in plain text is not taken for the id.
    void uploadAnswers_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("number id") << StandinReply::json({ { "id", 5 } });
        QTest::newRow("no id") << StandinReply::json({ { "tag", "attachments" } });
        QTest::newRow("list") << StandinReply::json(bj::array { "F1" });
        QTest::newRow("text") << StandinReply::raw("F1", "text/plain");
        QTest::newRow("empty") << StandinReply::empty();
    }

    void uploadAnswers()
    {
        QFETCH(StandinReply, reply);
        // Takes the place of the answer StandinSpaces gives on this path in upload().
        m_server->respond("POST", QStringLiteral("/autumn/attachments"), reply);
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        auto stoat = client();
        QVERIFY(failureOf<JsonTypeError>(stoat->uploadAttachment(path, QStringLiteral("a.png"))));
    }

    void uploadRefusedKeepsTheSession()
    {
        m_server->respond("POST", QStringLiteral("/autumn/avatars"),
                          StandinReply::error(401, "Unauthorized"));
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        auto stoat = client();
        int unauthorised = 0;
        // A 401 from the file service fails this one upload. The handler must stay silent and the
        // token must survive, or a refused picture would sign the user out.
        stoat->setOnUnauthorized([&unauthorised] { ++unauthorised; });
        const auto error = failureOf<HttpError>(stoat->uploadAvatar(path, QStringLiteral("a.png")));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 401);
        QCOMPARE(unauthorised, 0);
        QCOMPARE(stoat->token().value_or(QString()), QStringLiteral("tok-1"));
    }

    void uploadTimesOut()
    {
        m_server->respond("POST", QStringLiteral("/autumn/attachments"),
                          StandinReply::json({ { "id", "F1" } }).after(2000));
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        auto stoat = client();
        // Replaces the 2 s from client(). The reply is held back for 2000 ms, so the 150 ms
        // receive limit runs out first; the 1000 ms bound below shows that the call did not sit
        // out the delay.
        stoat->fileServiceTimeouts.upload = { 2s, 0ms, 150ms };
        QElapsedTimer elapsed;
        elapsed.start();
        const auto error
            = failureOf<HttpError>(stoat->uploadAttachment(path, QStringLiteral("a.png")));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::receiveTimeout);
        QVERIFY(elapsed.elapsed() < 1000);
    }

    // The limits in force are the file service's, not the main connection's.
    void uploadOutlastsTheMainLimit()
    {
        m_server->respond("POST", QStringLiteral("/autumn/attachments"),
                          StandinReply::json({ { "id", "F1" } }).after(300));
        const QString path = writeFile(QStringLiteral("a.png"), "png");
        StoatClient::Timings timings;
        // The reply takes 300 ms, which is over this 100 ms limit but under the 2 s for uploads.
        // Were the main limit applied, the await would fail instead of returning F1.
        timings.main = { 2s, 0ms, 100ms };
        // Built by hand because client() takes no timings. No token is set, which an upload does
        // not need.
        StoatClient stoat(InstanceConfig(m_server->host()), StandinServer::certificateSha256(),
                          timings);
        stoat.fileServiceTimeouts.upload = { 2s, 0ms, 2s };
        QCOMPARE(awaitTask(stoat.uploadAttachment(path, QStringLiteral("a.png"))),
                 QStringLiteral("F1"));
    }

    // ---- Link previews ----

    void fetchEmbedRequest()
    {
        // Put into a query unescaped, the & would start a second item and the # would cut off the
        // rest, so the address has to travel escaped.
        const QString address = QStringLiteral("https://example.com/a b?x=1&y=中#top");
        m_spaces->embeds[address.toStdString()]
            = bj::object { { "type", "Website" }, { "title", "例子" } };
        auto stoat = client();
        const auto preview = awaitTask(stoat->fetchEmbed(address));
        QVERIFY(preview);
        // Comparing the serialised text checks the order of the members as well as their values;
        // Boost.JSON objects keep insertion order.
        QCOMPARE(QString::fromStdString(bj::serialize(*preview)),
                 QStringLiteral(R"({"type":"Website","title":"例子"})"));

        const StandinRequest request = m_server->requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/january/embed"));
        // A single item proves that "&y=" stayed inside the value of url.
        QCOMPARE(request.query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(request.query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), address);
        QCOMPARE(request.header("x-session-token"), QByteArray("tok-1"));

        // Previews work without a session too; the header is then absent.
        auto signedOut = client(false);
        QVERIFY(awaitTask(signedOut->fetchEmbed(address)));
        QVERIFY(!m_server->requests().constLast().headers.contains("x-session-token"));
    }

    // A preview needs a JSON object, sent as JSON with a success status, whose type is exactly
    // "Website". The rows break one of these conditions or the connection itself, and each must
    // end in no preview.
    void fetchEmbedFallsBackToNone_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::newRow("image") << StandinReply::json(
            { { "type", "Image" }, { "url", "https://x/y.png" } });
        QTest::newRow("type in other case") << StandinReply::json({ { "type", "website" } });
        QTest::newRow("no type") << StandinReply::json({ { "title", "x" } });
        QTest::newRow("number type") << StandinReply::json({ { "type", 1 } });
        QTest::newRow("list") << StandinReply::json(
            bj::array { bj::object { { "type", "Website" } } });
        // The body alone would do; the text/html content type rules it out.
        QTest::newRow("text") << StandinReply::raw(R"({"type":"Website"})", "text/html");
        QTest::newRow("broken JSON") << StandinReply::raw(R"({"type":)", "application/json");
        QTest::newRow("empty") << StandinReply::empty();
        // Here the body is valid as well, and the 500 is what counts.
        QTest::newRow("server error") << StandinReply::json({ { "type", "Website" } }, 500);
        QTest::newRow("refused session") << StandinReply::error(401, "Unauthorized");
        QTest::newRow("dropped") << StandinReply::dropped();
        QTest::newRow("too slow") << StandinReply::json({ { "type", "Website" } }).after(2000);
    }

    void fetchEmbedFallsBackToNone()
    {
        QFETCH(StandinReply, reply);
        m_server->respond("GET", QStringLiteral("/january/embed"), reply);
        auto stoat = client();
        // Set for each row, though it matters for "too slow": a reply held for 2000 ms meets a
        // limit of 150 ms.
        stoat->fileServiceTimeouts.embed = { 2s, 0ms, 150ms };
        int unauthorised = 0;
        stoat->setOnUnauthorized([&unauthorised] { ++unauthorised; });
        QElapsedTimer elapsed;
        elapsed.start();
        // The await must return normally for each row: errors turn into an empty optional and do
        // not reach the caller as exceptions.
        QVERIFY(!awaitTask(stoat->fetchEmbed(QStringLiteral("https://example.com/"))));
        QVERIFY(elapsed.elapsed() < 1000);
        // Covers the "refused session" row: a 401 on a preview must not end the session.
        QCOMPARE(unauthorised, 0);
    }

private:
    // Declared before m_spaces and so destroyed after it, should the fixture go without cleanup():
    // members are destroyed in reverse order.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<StandinSpaces> m_spaces;
    std::unique_ptr<QTemporaryDir> m_files;
};

// Provides a QCoreApplication, whose event loop the network calls need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestStoatClientSpacesFiles)
#include "tst_stoat_client_spaces_files.moc"
