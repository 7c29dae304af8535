# Files of this area, relative to app/.
list(APPEND ZUVO_QML_FILES
    features/desktop/DesktopScaffold.qml
)
