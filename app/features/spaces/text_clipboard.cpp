/*
 * Replaces the clipboard's text, and does nothing when the application provides no clipboard
 * object.
 */
#include "features/spaces/text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zuvo {

void TextClipboard::copy(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace zuvo
