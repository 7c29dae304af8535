#pragma once

#include "features/chat/markup_block.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// Draws a block's spans as rich text that we write ourselves: every text of
// the message is escaped, so nothing the server sent is ever read as markup.
// User chips become "user:" links that the view opens.
class MarkupHtml : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MarkupHtml(QObject *parent = nullptr) : QObject(parent) { }

    // Mention chips show in the mention colour on that colour at 18 %
    // opacity, a mention of oneself at 45 %.
    static QString spansHtml(const QList<MarkupSpan> &spans, const QColor &mention,
                             const QColor &codeBackground);

    Q_INVOKABLE QString blockHtml(const zuvo::MarkupBlock &block, const QColor &mention,
                                  const QColor &codeBackground) const
    {
        return spansHtml(block.spans, mention, codeBackground);
    }
};

} // namespace zuvo
