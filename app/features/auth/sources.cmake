# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/auth/login_page_state.h
    features/auth/login_page_state.cpp
    features/auth/login_operations.cpp
)
list(APPEND ZUVO_QML_FILES
    features/auth/LoginPage.qml
)
