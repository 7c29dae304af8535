# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/auth/login_page_state.h
    features/auth/login_page_state.cpp
    features/auth/login_operations.cpp
    features/auth/connected_login_page_state.h
    features/auth/connected_login_page_state.cpp
    features/auth/id_card.h
    features/auth/id_card.cpp
    features/auth/realname_store.h
    features/auth/realname_store.cpp
    features/auth/realname_page_state.h
    features/auth/realname_page_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/auth/LoginPage.qml
    features/auth/ConnectedLoginPage.qml
    features/auth/RealnamePage.qml
)
