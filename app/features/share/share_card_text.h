#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zuvo {

// One text block of the share card, in card units.
struct CardText
{
    QString text;
    QPointF topLeft;
    qreal maxWidth = 0;
    qreal fontSize = 0;
    QColor color = QColor(0xFF202124);
    int maxLines = 1;
    QFont::Weight weight = QFont::Normal;

    QFont font() const;
};

// The lines text takes when wrapped at maxWidth: at most maxLines, the last
// one cut and ended with "…" when text goes on beyond it. "\n" breaks a
// line.
QStringList cardTextLines(const QString &text, const QFont &font, qreal maxWidth, int maxLines);

// Draws the block with its lines 1.5 font sizes apart, left to right.
void drawCardText(QPainter &painter, const CardText &block);

} // namespace zuvo
