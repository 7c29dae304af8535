# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/create_space/space_templates.h
    features/create_space/space_templates.cpp
    features/create_space/space_creator.h
    features/create_space/space_creator.cpp
    features/create_space/create_space_state.h
    features/create_space/create_space_state.cpp
)
list(APPEND ZUVO_QML_FILES
)
