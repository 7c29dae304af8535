# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/shell/root_view_state.h
    features/shell/root_view_state.cpp
    features/shell/session_restore.h
    features/shell/session_restore.cpp
    features/shell/window_control.h
    features/shell/window_control.cpp
)
list(APPEND ZUVO_QML_FILES
    features/shell/Main.qml
    features/shell/RootView.qml
    features/shell/DesktopTitleBar.qml
    features/shell/CaptionButton.qml
    features/shell/WindowResizeHandles.qml
    features/shell/ForceUpdatePage.qml
)
