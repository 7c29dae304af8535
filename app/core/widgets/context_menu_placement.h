#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// Where a context menu's panel goes for an anchor (the pointer), in the
// coordinates of the area it opens in: as near the anchor as the panel's
// width and an estimate of its height allow, with room for the caption and
// the window's edges.
class ContextMenuPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal panelWidth READ panelWidth CONSTANT)

public:
    static constexpr qreal width = 264;
    static constexpr qreal edgeMargin = 16;
    static constexpr qreal minTop = 60;
    static constexpr qreal estimatedRowHeight = 52;
    static constexpr qreal bottomReserve = 100;

    explicit ContextMenuPlacement(QObject *parent = nullptr);

    // The panel's top-left corner. In an area too small for the ranges the
    // panel keeps to the top-left margins (16, 60), so that it opens where
    // it can be used.
    static QPointF place(QPointF anchor, int actionCount, QSizeF area);

    qreal panelWidth() const { return width; }
    Q_INVOKABLE QPointF position(QPointF anchor, int actionCount, QSizeF area) const
    {
        return place(anchor, actionCount, area);
    }
};

} // namespace zuvo
