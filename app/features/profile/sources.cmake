# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/profile/profile_format.h
    features/profile/profile_format.cpp
    features/profile/profile_tab_state.h
    features/profile/profile_tab_state.cpp
    features/profile/profile_edit_state.h
    features/profile/profile_edit_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/profile/ProfileTab.qml
    features/profile/SettingsGroup.qml
    features/profile/SettingsTile.qml
    features/profile/PresenceAvatar.qml
    features/profile/ProfileEditSheet.qml
    features/profile/TimePickerDialog.qml
    features/profile/ChoiceSheet.qml
)
