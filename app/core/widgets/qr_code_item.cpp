/*
 * Encodes a text as a QR code and paints it as solid squares. Setting the text builds the grid of
 * modules at once; painting only reads that grid and draws one rectangle for each dark module. A
 * side length of 0 stands for no code, and the geometry and painting both return early on it.
 */
#include "core/widgets/qr_code_item.h"

#include <QPainter>
#include <cmath>
#include <qrcodegen.hpp>

namespace zuvo {

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Sharp module edges: scanners read crisp squares best.
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Cleared before encoding, so an empty or oversized text leaves no old code behind. Such a
    // text is still stored and announced.
    m_size = 0;
    m_modules.clear();
    if (!text.isEmpty()) {
        try {
            const QByteArray utf8 = text.toUtf8();
            const qrcodegen::QrCode code
                = qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::LOW);
            m_size = code.getSize();
            m_modules.resize(std::size_t(m_size) * std::size_t(m_size));
            for (int y = 0; y < m_size; ++y) {
                for (int x = 0; x < m_size; ++x)
                    m_modules[std::size_t(y) * std::size_t(m_size) + std::size_t(x)]
                        = code.getModule(x, y);
            }
        } catch (const qrcodegen::data_too_long &) {
            m_size = 0; // nothing to paint
        }
    }
    emit textChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

bool QrCodeItem::isDark(int x, int y) const
{
    // Keeps the row-by-row index below inside the vector; with no code, every position fails here.
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_modules[std::size_t(y) * std::size_t(m_size) + std::size_t(x)];
}

QRectF QrCodeItem::moduleRect(int x, int y) const
{
    if (m_size == 0)
        return {};
    // Whole device pixels per module where the item allows it, centred.
    const qreal side = std::min(width(), height());
    // With a side of 100 and 21 modules, each module is 4 wide, 84 in all, leaving a margin of 8.
    // With a side of 10, rounding down would give 0, so the fraction 10/21 is used.
    const qreal module = side >= m_size ? std::floor(side / m_size) : side / m_size;
    const qreal left = (width() - module * m_size) / 2;
    const qreal top = (height() - module * m_size) / 2;
    return QRectF(std::round(left) + x * module, std::round(top) + y * module, module, module);
}

void QrCodeItem::paint(QPainter *painter)
{
    if (m_size == 0)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter->drawRect(moduleRect(x, y));
        }
    }
}

} // namespace zuvo
