/*
 * Checks a QR code item against the code that the qrcodegen library makes from the same text.
 * render() paints the item into an image, and its module count, isDark() answers, module
 * rectangles and sampled pixels are compared one module at a time. A second test replaces a valid
 * text by one that yields no code and expects a plain white image.
 */
#include "core/widgets/qr_code_item.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <qrcodegen.hpp>

using zuvo::QrCodeItem;

namespace {

// What the item paints at its size, on white.
QImage render(QrCodeItem &item)
{
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

} // namespace

class TestQrCodeItem : public QObject
{
    Q_OBJECT

private slots:
    // Every module a scanner reads is painted where it belongs: dark ones
    // dark, light ones left light.
    void paintsTheModulesOfTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::newRow("ticket") << QStringLiteral("zuvo://qr-login?ticket=Zk3_-x9.AbC+/=") << 212;
        QTest::newRow("odd size, fraction of a pixel")
            << QStringLiteral("zuvo://qr-login?ticket=t") << 20;
        QTest::newRow("unicode") << QStringLiteral("登录 ZUVONelu") << 250;
    }

    void paintsTheModulesOfTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        QrCodeItem item;
        item.setSize(QSizeF(side, side));
        item.setText(text);

        const QByteArray utf8 = text.toUtf8();
        // The comparison holds only if the item also encodes the UTF-8 bytes at LOW; another level
        // could give another size or pattern.
        const auto code
            = qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::LOW);
        QCOMPARE(item.moduleCount(), code.getSize());

        const QImage image = render(item);
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) {
                QCOMPARE(item.isDark(x, y), code.getModule(x, y));
                const QRectF rect = item.moduleRect(x, y);
                // The slack absorbs rounding: at side 20 a right edge up to 20.001 passes.
                QVERIFY(QRectF(-0.001, -0.001, side + 0.002, side + 0.002).contains(rect));
                // Even the smallest QR code is 21 modules wide, so at side 20 the modules stay
                // below a pixel and only isDark() and the bounds are checked.
                if (rect.width() < 1)
                    continue; // below a pixel a sample says little
                const QColor colour = image.pixelColor(rect.center().toPoint());
                QCOMPARE(colour == QColor(Qt::black), code.getModule(x, y));
            }
        }
    }

    void nothingToPaint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // The largest QR version holds 2953 bytes at LOW, so 8000 cannot fit.
        QTest::newRow("too long for any version") << QString(8000, QLatin1Char('x'));
    }

    void nothingToPaint()
    {
        QFETCH(QString, text);
        QrCodeItem item;
        item.setSize(QSizeF(100, 100));
        // With a valid text set first, a count of 0 shows that the second text discarded a code.
        item.setText(QStringLiteral("first"));
        item.setText(text);
        QCOMPARE(item.moduleCount(), 0);
        const QImage image = render(item);
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        QCOMPARE(image, white);
    }
};

QTEST_MAIN(TestQrCodeItem)
#include "tst_qr_code_item.moc"
