#pragma once

#include <QStringList>

namespace zuvo {

// Starts the application inside the running QGuiApplication: limits the
// image cache, builds the QML engine, resolves the server instance and then
// shows the root view inside one session scope. Returns 0 once the start is
// under way; a root view that cannot be created later ends the event loop
// with 1.
int startApplication(const QStringList &arguments);

// The qrc folder that holds the "Zuvo" QML modules; engines add it as an
// import path.
inline constexpr auto qmlImportPath = "qrc:/qt/qml";

} // namespace zuvo
