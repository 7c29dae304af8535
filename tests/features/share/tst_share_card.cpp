/*
 * Renders share cards and judges them by their pixels: the size, two sample colours, the link zbar
 * reads out of the QR code, and that code's error correction level. Helpers build payloads of
 * different length, decode the PNG and read the code, and the test slots combine them. Line
 * breaking is checked apart from the picture, by calling cardTextLines and measuring the lines
 * with the font they were broken for.
 */
#include "await_task.h"
#include "config/instance_config.h"
#include "core/models/stoat_message.h"
#include "features/share/share_card.h"
#include "features/share/share_card_text.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <zbar.h>

using zuvo::CardText;
using zuvo::InstanceConfig;
using zuvo::StoatMessage;
using zuvo::ZuvoShareData;
using zuvo::testing::awaitTask;

namespace {

// What zbar reads off the picture: the texts of every QR code it finds.
QStringList decodeQrCodes(const QImage &picture)
{
    using namespace zbar;
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads scan lines to a multiple of four bytes, while zbar expects width times height
    // bytes without gaps. The rows are therefore copied one at a time and cut to the width; a
    // picture 1078 pixels wide has 1080 bytes per line.
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Order matters: ZBAR_NONE addresses the whole set of symbologies, so it switches them off
    // before QR alone is switched on.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    // zbar keeps this pointer instead of copying, and without a cleanup handler it does not free
    // it; pixels must outlive the scan.
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QStringList texts;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol;
         symbol = zbar_symbol_next(symbol))
        texts.append(QString::fromUtf8(zbar_symbol_get_data(symbol),
                                       int(zbar_symbol_get_data_length(symbol))));
    // The symbols belong to the image, so their texts have to be copied out before it is
    // destroyed.
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return texts;
}

// The QR block's error correction level, read from the format bits next to
// the top left finder pattern: modules (0, 8) and (1, 8) hold its two bits,
// masked with 1 and 0. 'L', 'M', 'Q' or 'H'.
char qrLevel(const QImage &card)
{
    // Card coordinates times three pixels: the block's corner is at pixel (72, 1188).
    const int left = 24 * 3;
    const int top = 396 * 3;
    const auto dark = [&](int x, int y) {
        return qGray(card.pixel(x, y)) < 128;
    };
    // Counts dark pixels from the left edge, one row below the top, up to the first light one; 42
    // of them mean modules of 6 pixels.
    int finder = 0; // the finder pattern is 7 modules wide
    while (dark(left + finder, top + 1))
        ++finder;
    const qreal module = finder / 7.0;
    // Samples the middle of a module, away from its edges: with modules of 6 pixels, module (0, 8)
    // is read at pixel (75, 1239).
    const auto moduleDark = [&](int x, int y) {
        return dark(left + int((x + 0.5) * module), top + int((y + 0.5) * module));
    };
    // Dark stands for 1, and the mask flips only the first bit. At level L both modules are dark,
    // so high is 0, low is 1 and index 1 gives 'L'.
    const int high = moduleDark(0, 8) ? 0 : 1;
    const int low = moduleDark(1, 8) ? 1 : 0;
    return "MLHQ"[high * 2 + low];
}

// 750 characters without a space or line break, so wrapping has to break between ideographs.
QString longChinese()
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("今天的读书会讨论了很多有意思的话题，大家都很投入。");
    return text;
}

StoatMessage longMessage()
{
    StoatMessage::Fields fields;
    fields.id = QStringLiteral("01HZX5M8Q7K4W2E9R3T6Y1U0PA");
    fields.channelId = QStringLiteral("01HZX5CHANNEL0000000000000");
    fields.content = longChinese();
    return StoatMessage(std::move(fields));
}

// Both the title and the content are too long for the card; elision reuses this title for its
// "long title" row.
ZuvoShareData chineseMessage()
{
    return ZuvoShareData::message(QStringLiteral("林小雨和她的读书会朋友们一起分享的一条很长很长的"
                                                 "消息标题还在继续"),
                                  InstanceConfig(QStringLiteral("chat.zuvonelu.cn")),
                                  longMessage());
}

ZuvoShareData invitation()
{
    return ZuvoShareData::invitation(QStringLiteral("周末读书会"),
                                     QStringLiteral("https://chat.zuvonelu.cn/invite/8kQ2xZ"));
}

QImage decode(const QByteArray &png)
{
    // Bytes that are not a PNG leave the image null, which the size comparison then reports.
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

// Where the rendered cards go for a person to look at.
void keep(const QByteArray &png, const QString &name)
{
    // Writes nothing unless ZUVO_RENDER_DIR is set. The QVERIFY below leaves only this helper: the
    // test is marked failed, but its caller carries on.
    const QString dir = qEnvironmentVariable("ZUVO_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
}

} // namespace

class TestShareCard : public QObject
{
    Q_OBJECT

private slots:
    void cardSizeAndCode_data()
    {
        QTest::addColumn<ZuvoShareData>("payload");
        QTest::addColumn<bool>("withQr");
        QTest::addColumn<QString>("file");

        QTest::newRow("long message") << chineseMessage() << true << "card_message.png";
        QTest::newRow("invitation") << invitation() << true << "card_invitation.png";
        // The same payload as the row above, so only the flag can account for the missing code.
        QTest::newRow("invitation, footer") << invitation() << false << "card_footer.png";
        // A message without ids or content still has a link, and the code must carry it.
        QTest::newRow("empty message") << ZuvoShareData::message(
            QStringLiteral("用户"), InstanceConfig(QStringLiteral("h.io")), StoatMessage())
                                       << true << "card_empty.png";
    }

    // The card is 1080 × 1560 whatever its texts; with the QR block, its code
    // reads back as the link; without it there is no code.
    void cardSizeAndCode()
    {
        QFETCH(ZuvoShareData, payload);
        QFETCH(bool, withQr);
        QFETCH(QString, file);
        const QByteArray png = awaitTask(zuvo::renderZuvoShareCard(payload, withQr));
        QVERIFY(png.startsWith("\x89PNG"));
        keep(png, file);
        const QImage card = decode(png);
        QCOMPARE(card.size(), QSize(1080, 1560));
        // The lists are compared whole: a second code fails the first case, and a stray one fails
        // the card without a QR block.
        QCOMPARE(decodeQrCodes(card), withQr ? QStringList { payload.link() } : QStringList());
        QCOMPARE(card.pixelColor(540, 9), QColor(0xFFFFC107)); // the top bar
        QCOMPARE(card.pixelColor(1070, 1550), QColor(Qt::white));
    }

    // Level L even where the link would leave room for a stronger level.
    void codeKeepsLevelL()
    {
        const ZuvoShareData app
            = ZuvoShareData::application(InstanceConfig(QStringLiteral("h.io")));
        const QImage card = zuvo::paintZuvoShareCard(app, true);
        QCOMPARE(decodeQrCodes(card), QStringList { QStringLiteral("https://h.io/") });
        QCOMPARE(qrLevel(card), 'L');
    }

    // Text beyond its last line is cut and ends with "…"; each line fits.
    void elision_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("elided");

        QTest::newRow("short title") << QStringLiteral("小明 的消息") << 22.0 << 2 << 1 << false;
        QTest::newRow("long title") << chineseMessage().title() << 22.0 << 2 << 2 << true;
        QTest::newRow("long latin title")
            << QStringLiteral("An invitation to a space with a remarkably long English name that "
                              "keeps going on and on")
            << 22.0 << 2 << 2 << true;
        QTest::newRow("long summary") << longChinese() << 15.0 << 8 << 8 << true;
        // Here the line breaks use up the limit: the eighth line is short, yet it must end with
        // "…" because two more follow.
        QTest::newRow("ten short lines")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10") << 15.0 << 8 << 8 << true;
        // Exactly at the limit nothing is lost, so no "…" may appear.
        QTest::newRow("eight short lines")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8") << 15.0 << 8 << 8 << false;
        QTest::newRow("host on one line")
            << QStringLiteral("a-very-long-host-name.of-some-instance.example.com") << 11.0 << 1
            << 1 << true;
    }

    void elision()
    {
        QFETCH(QString, text);
        QFETCH(qreal, size);
        QFETCH(int, maxLines);
        QFETCH(int, lineCount);
        QFETCH(bool, elided);
        // The single-line case gets the narrower column, the others the wider one.
        const qreal width = maxLines == 1 ? 204 : 312;
        CardText block;
        block.fontSize = size;
        const QFont font = block.font();
        const QStringList lines = zuvo::cardTextLines(text, font, width, maxLines);
        // The count comes first: a mismatch returns from the test before last() could meet an
        // empty list.
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(lines.last().endsWith(QStringLiteral("…")), elided);
        const QFontMetricsF metrics(font);
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // Wrapping may not drop characters: the eight short lines join to "12345678", the text
        // without its line breaks.
        if (!elided)
            QCOMPARE(lines.join(QString()), QString(text).remove(u'\n'));
    }
};

QTEST_MAIN(TestShareCard)
#include "tst_share_card.moc"
