/*
 * Paints the share card into an image and encodes it as PNG. paintZuvoShareCard() scales the
 * painter to card units, then works from the background through logo and texts down to the QR
 * block or the footer, each at a fixed place. drawQrCode() alone leaves those units and computes
 * device pixels itself. renderZuvoShareCard() runs painting and encoding as one worker job. No
 * state is shared between cards; even the logo is read anew for each.
 */
#include "features/share/share_card.h"

#include "core/async/worker.h"
#include "features/share/share_card_text.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <qrcodegen.hpp>

namespace zuvo {

namespace {

// Tied to the image size: 360 × 3 = 1080 and 520 × 3 = 1560. Changing it alone would leave part of
// the image unpainted or cut the card off.
constexpr int scale = 3;
const QColor secondaryText(0xFF70757A);

// Uses QImage, not QPixmap, since the card may be painted outside the GUI thread.
QImage loadLogo()
{
    QImageReader reader(QStringLiteral(":/qt/qml/Zuvo/assets/images/zuvo_logo.jpg"));
    QImage logo = reader.read();
    if (logo.isNull())
        throw ShareCardError("logo: " + reader.errorString().toStdString());
    return logo;
}

QString qrCaption(ZuvoShareKind kind)
{
    // Without a default case the compiler can warn when a new kind has no caption.
    switch (kind) {
    case ZuvoShareKind::message:
        return QStringLiteral("原消息链接（需有频道访问权限）");
    case ZuvoShareKind::invitation:
        return QStringLiteral("扫码加入空间");
    case ZuvoShareKind::application:
        return QStringLiteral("扫码访问 ZUVONelu");
    }
    return {};
}

// The code at level L exactly: the library would otherwise raise the level
// when the version leaves room, which makes the modules smaller.
qrcodegen::QrCode encodeLink(const QString &link)
{
    const QByteArray utf8 = link.toUtf8();
    // The -1 lets the library choose the mask. A link too long for even the largest version makes
    // it throw its own data_too_long, not ShareCardError.
    return qrcodegen::QrCode::encodeSegments(
        qrcodegen::QrSegment::makeSegments(utf8.constData()), qrcodegen::QrCode::Ecc::LOW,
        qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, -1, false);
}

// Fills the square with the modules, edges on whole device pixels so that
// neighbouring modules meet without gaps or seams.
void drawQrCode(QPainter &painter, const qrcodegen::QrCode &code, const QRectF &unitSquare)
{
    painter.save();
    // Undoes the card's scale, which is why the square is multiplied by scale below. restore()
    // brings it back for the captions drawn afterwards.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF202124));
    const int size = code.getSize();
    const qreal left = unitSquare.left() * scale;
    const qreal top = unitSquare.top() * scale;
    // Usually not a whole number: a code of 25 modules in 92 units gives 276 / 25 = 11.04 pixels.
    // With left at 72, module 0 covers pixels 72 to 82 and module 12 covers 204 to 215, so widths
    // vary between 11 and 12.
    const qreal module = unitSquare.width() * scale / size;
    const auto edge = [module](qreal origin, int index) {
        return int(std::lround(origin + index * module));
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Light modules are left out and show the white card. QRect includes its bottom right
            // point, hence the - 1: the next module starts on the pixel after it.
            if (code.getModule(x, y))
                painter.drawRect(QRect(QPoint(edge(left, x), edge(top, y)),
                                       QPoint(edge(left, x + 1) - 1, edge(top, y + 1) - 1)));
        }
    }
    painter.restore();
}

} // namespace

QImage paintZuvoShareCard(const ZuvoShareData &payload, bool withQr)
{
    // Loaded first, so a missing logo throws before any painting starts.
    const QImage logo = loadLogo();
    QImage card(shareCardWidth, shareCardHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&card);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);

    // A new QImage has undefined pixels, so white has to cover the whole card before anything else
    // is drawn.
    painter.fillRect(QRectF(0, 0, 360, 520), Qt::white);
    painter.fillRect(QRectF(0, 0, 360, 6), QColor(0xFFFFC107));
    painter.drawImage(QRectF(24, 28, 48, 48), logo);

    drawCardText(painter,
                 { .text = QStringLiteral("ZUVONelu"),
                   .topLeft = { 84, 33 },
                   .maxWidth = 252,
                   .fontSize = 20,
                   .weight = QFont::Bold });
    drawCardText(painter,
                 { .text = QStringLiteral("聊天 · 社区 · 语音"),
                   .topLeft = { 84, 62 },
                   .maxWidth = 252,
                   .fontSize = 11,
                   .color = secondaryText });
    // Two lines of 22 × 1.5 = 33 units end at 171, just above the summary at 180.
    drawCardText(painter,
                 { .text = payload.title(),
                   .topLeft = { 24, 105 },
                   .maxWidth = 312,
                   .fontSize = 22,
                   .maxLines = 2,
                   .weight = QFont::Bold });
    // Eight lines of 22.5 units end at 360, above the dividing line at 376. More lines or a larger
    // font would run into it.
    drawCardText(painter,
                 { .text = payload.summary(),
                   .topLeft = { 24, 180 },
                   .maxWidth = 312,
                   .fontSize = 15,
                   .maxLines = 8 });

    if (withQr) {
        // Width 0 makes a cosmetic pen: one device pixel wide, whatever the scale.
        painter.setPen(QPen(QColor(0xFFE4E6E8), 0));
        painter.drawLine(QPointF(24, 376), QPointF(336, 376));
        drawQrCode(painter, encodeLink(payload.link()), QRectF(24, 396, 92, 92));
        // Starts 16 units right of the code; two lines of 18 units end at 448, above the host at
        // 456.
        drawCardText(painter,
                     { .text = qrCaption(payload.kind()),
                       .topLeft = { 132, 412 },
                       .maxWidth = 204,
                       .fontSize = 12,
                       .maxLines = 2 });
        // Only the host is printed; the full link is in the code.
        drawCardText(painter,
                     { .text = QUrl(payload.link()).host(),
                       .topLeft = { 132, 456 },
                       .maxWidth = 204,
                       .fontSize = 11,
                       .color = secondaryText });
    } else {
        drawCardText(painter,
                     { .text = QStringLiteral("ZUVONelu · 内容分享"),
                       .topLeft = { 24, 470 },
                       .maxWidth = 312,
                       .fontSize = 12,
                       .color = secondaryText });
    }
    // The painter outlives the making of the return value, so painting is ended explicitly before
    // the image is handed out.
    painter.end();
    return card;
}

QCoro::Task<QByteArray> renderZuvoShareCard(ZuvoShareData payload, bool withQr)
{
    // Not a coroutine itself: the job owns the payload from here on.
    return onWorker([payload = std::move(payload), withQr] {
        const QImage card = paintZuvoShareCard(payload, withQr);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The buffer writes straight into png, so an empty array after save() means that nothing
        // was encoded.
        if (!card.save(&buffer, "PNG") || png.isEmpty())
            throw ShareCardError("分享图生成失败");
        return png;
    });
}

} // namespace zuvo
