#include "features/chat/parse_color.h"

namespace zuvo {

std::optional<QColor> parseColor(const std::optional<QString> &text)
{
    if (!text || text->size() < 2 || !text->startsWith(u'#'))
        return std::nullopt;
    // Only the low 24 bits are read, so the number can be of any length
    // without overflowing.
    quint32 rgb = 0;
    for (qsizetype i = 1; i < text->size(); ++i) {
        const char16_t c = text->at(i).unicode();
        quint32 digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        rgb = ((rgb << 4) | digit) & 0xFFFFFF;
    }
    return QColor::fromRgb(QRgb(0xFF000000 | rgb));
}

} // namespace zuvo
