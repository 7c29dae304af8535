# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/shell/root_view_state.h
    features/shell/root_view_state.cpp
    features/shell/session_restore.h
    features/shell/session_restore.cpp
    features/shell/window_control.h
    features/shell/window_control.cpp
    features/shell/connected_login_handoff.h
    features/shell/connected_login_handoff.cpp
    features/shell/notification_shell_state.h
    features/shell/notification_shell_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/shell/Main.qml
    features/shell/RootView.qml
    features/shell/DesktopTitleBar.qml
    features/shell/CaptionButton.qml
    features/shell/WindowResizeHandles.qml
    features/shell/ForceUpdatePage.qml
    features/shell/NotificationShell.qml
)
