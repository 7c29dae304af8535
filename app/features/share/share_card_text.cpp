/*
 * Breaks a text block into lines and draws them. drawCardText() takes the font from the block,
 * lets cardTextLines() wrap the text with QTextLayout, and paints each resulting string at its own
 * baseline. Wrapping, cutting and drawing use the same font, so what was measured to fit is also
 * drawn that wide.
 */
#include "features/share/share_card_text.h"

#include "config/built_in_settings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace zuvo {

namespace {

const QString ellipsis = QStringLiteral("…");

// Drops whole user-perceived characters from the end until the line and
// its ellipsis fit.
QString withEllipsis(QString line, const QFontMetricsF &metrics, qreal maxWidth)
{
    // Ends with an empty line at the latest, so the result can be the ellipsis alone, even where
    // that is wider than maxWidth.
    while (!line.isEmpty() && metrics.horizontalAdvance(line + ellipsis) > maxWidth) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
        finder.toEnd();
        line.truncate(finder.toPreviousBoundary());
    }
    return line + ellipsis;
}

} // namespace

QFont CardText::font() const
{
    QFont font(settings::applicationFontFamily);
    // Pixel sizes are whole numbers, so a fractional fontSize is rounded for the glyphs, while
    // drawCardText() spaces lines by the unrounded value.
    font.setPixelSize(qRound(fontSize));
    font.setWeight(weight);
    // The card is laid out in units and painted three times larger: glyph
    // widths must not depend on the scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList cardTextLines(const QString &text, const QFont &font, qreal maxWidth, int maxLines)
{
    QString laidOut = text;
    // QTextLayout breaks at U+2028, not at "\n". One character replaces one, so positions stay the
    // same.
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength() is read, because it decides where the line
        // ends.
        line.setLineWidth(maxWidth);
        // A further line proves that text goes on: with maxLines 2, the third line makes the
        // second end in "…". maxLines must be at least 1, since last() needs a line to change.
        if (lines.size() == maxLines) {
            const QFontMetricsF metrics(font);
            lines.last() = withEllipsis(lines.last(), metrics, maxWidth);
            break;
        }
        QString lineText = laidOut.mid(line.textStart(), line.textLength());
        // Trailing blanks go, so an ellipsis follows the last visible character. A blank line
        // becomes an empty string but still counts.
        while (!lineText.isEmpty()
               && (lineText.back() == QChar::LineSeparator || lineText.back().isSpace()))
            lineText.chop(1);
        lines.append(lineText);
    }
    layout.endLayout();
    return lines;
}

void drawCardText(QPainter &painter, const CardText &block)
{
    const QFont font = block.font();
    painter.setFont(font);
    painter.setPen(block.color);
    const QFontMetricsF metrics(font);
    const qreal lineHeight = block.fontSize * 1.5;
    // Each line sits centred in its 1.5-size box, as the text would.
    const qreal baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    const QStringList lines = cardTextLines(block.text, font, block.maxWidth, block.maxLines);
    // drawText() takes the baseline's position, not the top edge. At fontSize 20 the second line
    // sits 30 units below the first.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(block.topLeft.x(), block.topLeft.y() + i * lineHeight + baseline),
                         lines.at(i));
}

} // namespace zuvo
