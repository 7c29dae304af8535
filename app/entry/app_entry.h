#pragma once

#include <QStringList>

namespace zuvo {

// Starts the application inside the running QGuiApplication: limits the
// image cache, sets the application font, builds the QML engine and shows
// the window at once, then resolves the server instance and builds the root
// view inside one session scope. Returns 0 once the start is under way, 1
// when the window cannot be created.
int startApplication(const QStringList &arguments);

// The qrc folder that holds the "Zuvo" QML modules; engines add it as an
// import path.
inline constexpr auto qmlImportPath = "qrc:/qt/qml";

} // namespace zuvo
