#pragma once

class QWindow;

namespace zuvo {

// Prepares the top-level window: no system caption or buttons (the app draws
// its own caption bar), back to normal state, minimum 940 × 600, title
// "ZUVONelu", then 1100 (settings::initialWindowWidth) × 720 centred on its screen, shown and
// focused.
void setUpWindow(QWindow *window);

} // namespace zuvo
