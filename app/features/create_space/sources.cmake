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
    features/create_space/CreateSpaceContent.qml
    features/create_space/SpaceNameSheet.qml
    features/create_space/JoinSpaceDialog.qml
    features/create_space/TemplatePreviewPage.qml
    features/create_space/CreateSpacePage.qml
    features/create_space/CreateSpaceDialog.qml
)
