# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/profile_sheet/user_profile_sheet_state.h
    features/profile_sheet/user_profile_sheet_state.cpp
    features/profile_sheet/user_profile_sheet.h
    features/profile_sheet/user_profile_sheet.cpp
)
list(APPEND ZUVO_QML_FILES
    features/profile_sheet/UserProfileSheet.qml
    features/profile_sheet/BlockConfirmDialog.qml
)
