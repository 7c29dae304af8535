#include "chat_test_messages.h"
#include "features/chat/message_attachments.h"
#include "features/chat/sniff_image_ext.h"

#include <QTest>
#include <QUrl>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

StoatAttachment attachment(const QString &id, const QString &name, const QString &type,
                           std::optional<QString> localPath = std::nullopt)
{
    return StoatAttachment({ id, name, type, std::move(localPath) });
}

StoatMessage withAttachments(QList<StoatAttachment> attachments)
{
    return withFields(messageAt(QDateTime::currentDateTimeUtc(), u"U1"_s),
                      [&](StoatMessage::Fields &fields) { fields.attachments = attachments; });
}

QStringList field(const QVariantList &entries, const char *key)
{
    QStringList values;
    for (const QVariant &entry : entries)
        values.append(entry.toMap().value(QLatin1String(key)).toString());
    return values;
}

} // namespace

// What a message's row draws below its text: the picture grid and the chips
// of the other attachments; and the extension a saved picture gets.
class TestMessageAttachments : public QObject
{
    Q_OBJECT

private slots:
    // One picture gets the large box; two to four share the small one; a
    // fifth is not shown. Thumbnails decode at most twice as wide
    // as their box.
    void gridShowsTheFirstFourInTheirBoxes_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QSize>("box");
        QTest::newRow("one") << 1 << 1 << QSize(280, 320);
        QTest::newRow("two") << 2 << 2 << QSize(200, 200);
        QTest::newRow("four") << 4 << 4 << QSize(200, 200);
        QTest::newRow("five") << 5 << 4 << QSize(200, 200);
    }
    void gridShowsTheFirstFourInTheirBoxes()
    {
        QFETCH(int, pictures);
        QFETCH(int, shown);
        QFETCH(QSize, box);
        QList<StoatAttachment> attachments;
        for (int i = 1; i <= pictures; ++i)
            attachments.append(attachment(u"P%1"_s.arg(i), u"p.png"_s, u"image/png"_s));
        attachments.insert(1, attachment(u"V"_s, u"v.mp4"_s, u"video/mp4"_s));
        const QVariantList cells = MessageAttachments::pictures(withAttachments(attachments));

        QCOMPARE(cells.size(), shown);
        QCOMPARE(field(cells, "id").first(), u"P1"_s);
        QCOMPARE(field(cells, "id").last(), u"P%1"_s.arg(shown));
        for (const QVariant &cell : cells) {
            const QVariantMap map = cell.toMap();
            QCOMPARE(QSize(map.value(u"boxWidth"_s).toInt(), map.value(u"boxHeight"_s).toInt()),
                     box);
            QCOMPARE(map.value(u"decodeWidth"_s).toInt(), box.width() * 2);
        }
    }

    // A picture this device sent shows from its file, whatever characters
    // its path holds; the server's copies have no local address.
    void aSentPictureShowsFromItsFile()
    {
        const QString path = u"/tmp/a b#c%d.png"_s;
        const QVariantList cells = MessageAttachments::pictures(
            withAttachments({ attachment(u"L"_s, u"a.png"_s, u"image/png"_s, path),
                              attachment(u"R"_s, u"b.png"_s, u"image/png"_s) }));
        QCOMPARE(QUrl(field(cells, "localUrl").at(0)).toLocalFile(), path);
        QCOMPARE(field(cells, "localUrl").at(1), QString());
    }

    // Everything below the pictures keeps the message's order: voice
    // messages (audio, also by its name alone) among videos and files.
    void chipsHoldVideosAndFilesInOrder()
    {
        const QVariantList chips = MessageAttachments::chips(withAttachments({
            attachment(u"P"_s, u"p.png"_s, u"image/png"_s),
            attachment(u"D"_s, u"report.pdf"_s, u"application/pdf"_s),
            attachment(u"A"_s, u"voicemsg_3s.m4a"_s, u"audio/mp4"_s),
            attachment(u"M"_s, u"song.MP3"_s, u"application/octet-stream"_s),
            attachment(u"V"_s, u"clip.mp4"_s, u"video/mp4"_s),
        }));
        QCOMPARE(field(chips, "id"), (QStringList { u"D"_s, u"A"_s, u"M"_s, u"V"_s }));
        QCOMPARE(
            field(chips, "filename"),
            (QStringList { u"report.pdf"_s, u"voicemsg_3s.m4a"_s, u"song.MP3"_s, u"clip.mp4"_s }));
        QCOMPARE(field(chips, "kind"),
                 (QStringList { u"file"_s, u"audio"_s, u"audio"_s, u"video"_s }));
    }

    // The bytes decide the extension; the name only when they say nothing.
    void savedPicturesTakeTheExtensionTheirBytesShow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpeg named png")
            << QByteArray("\xFF\xD8\xFF\xE0rest") << u"a.png"_s << u".jpg"_s;
        QTest::newRow("png named exe") << QByteArray("\x89PNG\r\n") << u"a.exe"_s << u".png"_s;
        QTest::newRow("gif") << QByteArray("GIF89a") << u"a"_s << u".gif"_s;
        QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << u"a.jpg"_s
                              << u".webp"_s;
        QTest::newRow("riff without webp")
            << QByteArray("RIFF\x10\0\0\0WAVE", 12) << u"x.gif"_s << u".gif"_s;
        QTest::newRow("signature cut short") << QByteArray("\x89PN") << u"a.HEIC"_s << u".heic"_s;
        QTest::newRow("unknown name extension") << QByteArray("????") << u"a.exe"_s << u".jpg"_s;
        QTest::newRow("dotted folder, no extension") << QByteArray() << u"x.d/pic"_s << u".jpg"_s;
        QTest::newRow("no name") << QByteArray() << QString() << u".jpg"_s;
    }
    void savedPicturesTakeTheExtensionTheirBytesShow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(sniffImageExt(bytes, name), extension);
    }
};

QTEST_GUILESS_MAIN(TestMessageAttachments)
#include "tst_message_attachments.moc"
