# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/home/home_page_state.h
    features/home/home_page_state.cpp
    features/home/server_rail_model.h
    features/home/server_rail_model.cpp
)
list(APPEND ZUVO_QML_FILES
    features/home/CommunityRailEntry.qml
    features/home/CommunityTab.qml
    features/home/HomePage.qml
    features/home/ServerIcon.qml
    features/home/ServerRail.qml
    features/home/TextTabBar.qml
)
