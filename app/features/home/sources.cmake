# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/home/home_page_state.h
    features/home/home_page_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/home/HomePage.qml
)
