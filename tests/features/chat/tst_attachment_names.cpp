/*
 * Checks the helpers for attachment names: guessing a content type from an extension, choosing a
 * picture extension from the leading bytes with the name as fallback, and writing and reading the
 * seconds in a voice message name. The table-driven tests pair a _data function, which adds rows,
 * with a test that Qt runs once per row. None of it needs a window or a server.
 */
#include "features/chat/attachment_names.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

class TestAttachmentNames : public QObject
{
    Q_OBJECT

private slots:
    void contentTypeByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("picture, any case") << u"IMG_1.JPeG"_s << u"image/*"_s;
        QTest::newRow("bmp") << u"a.bmp"_s << u"image/*"_s;
        // Only the part after the last dot counts, so "final" is passed over and MKV matches in
        // spite of its capitals.
        QTest::newRow("video") << u"clip.final.MKV"_s << u"video/*"_s;
        QTest::newRow("document") << u"notes.pdf"_s << u"application/octet-stream"_s;
        QTest::newRow("no dot") << u"png"_s << u"application/octet-stream"_s;
        QTest::newRow("only a dot") << u"photo."_s << u"application/octet-stream"_s;
    }
    void contentTypeByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(contentTypeForName(name), type);
    }

    void sniffedExtension_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png bytes under a jpg name")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) << u"photo.jpg"_s << u".png"_s;
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0", 4) << u"x.png"_s << u".jpg"_s;
        QTest::newRow("gif") << QByteArray("GIF89a") << u"x"_s << u".gif"_s;
        // The length is given because the literal holds zero bytes, where QByteArray would
        // otherwise stop: 4 + 4 + 8 makes 16.
        QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << u"x.jpg"_s << u".webp"_s;
        QTest::newRow("riff without webp falls back to the name")
            << QByteArray("RIFF\0\0\0\0WAVEfmt ", 16) << u"x.HEIC"_s << u".heic"_s;
        // Four bytes end before offset 8, where WEBP would stand, so the name decides.
        QTest::newRow("short riff") << QByteArray("RIFF") << u"x.gif"_s << u".gif"_s;
        QTest::newRow("unknown bytes, strange name")
            << QByteArray("hello") << u"x.exe"_s << u".jpg"_s;
        QTest::newRow("nothing, no dot") << QByteArray() << u"picture"_s << u".jpg"_s;
    }
    void sniffedExtension()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(sniffImageExtension(bytes, name), extension);
    }

    void voiceNamesCarryTheDuration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("seconds");
        QTest::newRow("own name") << voiceMessageName(61) << 61;
        QTest::newRow("inside a longer name") << u"a_voicemsg_7s_b.m4a"_s << 7;
        QTest::newRow("no pattern") << u"recording.m4a"_s << -1;
        // Eleven digits do not fit a 32-bit int; the result must be no value, not a wrapped
        // number.
        QTest::newRow("too many digits") << u"voicemsg_99999999999s.m4a"_s << -1;
    }
    void voiceNamesCarryTheDuration()
    {
        QFETCH(QString, name);
        QFETCH(int, seconds);
        // No value becomes -1 here, which lets the rows above use a plain int column.
        QCOMPARE(voiceMessageSeconds(name).value_or(-1), seconds);
        QCOMPARE(voiceMessageName(7), u"voicemsg_7s.m4a"_s);
    }

    void minutesAndSeconds()
    {
        QCOMPARE(minutesSeconds(0), u"0:00"_s);
        QCOMPARE(minutesSeconds(7), u"0:07"_s);
        // 75 is one minute and 15 seconds; seconds are padded to two digits, minutes are not.
        QCOMPARE(minutesSeconds(75), u"1:15"_s);
        QCOMPARE(minutesSeconds(600), u"10:00"_s);
    }
};

QTEST_GUILESS_MAIN(TestAttachmentNames)
#include "tst_attachment_names.moc"
