#include "core/widgets/context_menu_placement.h"

#include <algorithm>

namespace zuvo {

ContextMenuPlacement::ContextMenuPlacement(QObject *parent) : QObject(parent) { }

QPointF ContextMenuPlacement::place(QPointF anchor, int actionCount, QSizeF area)
{
    const qreal maxLeft = area.width() - (width + edgeMargin);
    const qreal maxTop = area.height() - estimatedRowHeight * actionCount - bottomReserve;
    // std::clamp needs lo <= hi; a low range falls back to the lower bound.
    const qreal left = std::max(edgeMargin, std::min(anchor.x(), maxLeft));
    const qreal top = std::max(minTop, std::min(anchor.y(), maxTop));
    return { left, top };
}

} // namespace zuvo
