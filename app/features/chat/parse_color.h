#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace zuvo {

// A link preview's accent colour: "#" and a hexadecimal number whose bits
// 16-23, 8-15 and 0-7 are red, green and blue (so "#fff" is 0x000FFF, not
// white), opaque. Anything else gives none, and the view's own colour.
std::optional<QColor> parseColor(const std::optional<QString> &text);

} // namespace zuvo
