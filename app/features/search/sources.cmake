# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/search/global_search_merge.h
    features/search/global_search_merge.cpp
    features/search/global_search_model.h
    features/search/global_search_model.cpp
    features/search/global_search_state.h
    features/search/global_search_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/search/GlobalSearchPage.qml
)
