#pragma once

#include <QStringList>

namespace zuvo {

// Starts the application inside the running QGuiApplication: builds the QML
// engine and shows the root window. Returns 0 on success, 1 when the root
// view could not be created.
int startApplication(const QStringList &arguments);

// The qrc folder that holds the "Zuvo" QML module; engines add it as an
// import path.
inline constexpr auto qmlImportPath = "qrc:/qt/qml";

} // namespace zuvo
