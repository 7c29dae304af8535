# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/dms/dm_list_model.h
    features/dms/dm_list_model.cpp
    features/dms/friends_tab_model.h
    features/dms/friends_tab_model.cpp
    features/dms/dm_tab_state.h
    features/dms/dm_tab_state.cpp
    features/dms/page_clock.h
    features/dms/page_clock.cpp
    features/dms/f2f_add_page_state.h
    features/dms/f2f_add_page_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/dms/DmTab.qml
    features/dms/F2fAddPage.qml
)
