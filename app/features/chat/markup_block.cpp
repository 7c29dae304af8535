/*
 * Wraps a block's typed spans in variants, in order, so QML can read them.
 */
#include "features/chat/markup_block.h"

namespace zuvo {

QVariantList MarkupBlock::qmlSpans() const
{
    QVariantList list;
    list.reserve(spans.size());
    for (const MarkupSpan &span : spans)
        list.append(QVariant::fromValue(span));
    return list;
}

} // namespace zuvo
