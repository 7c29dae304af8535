# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/members/member_gate.h
    features/members/member_gate.cpp
    features/members/member_list_model.h
    features/members/member_list_model.cpp
    features/members/member_target.h
    features/members/member_target.cpp
    features/members/member_moderation.h
    features/members/member_moderation.cpp
    features/members/role_assign_state.h
    features/members/role_assign_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/members/MemberDrawer.qml
    features/members/MemberHeader.qml
    features/members/MemberTile.qml
    features/members/MemberManageSheet.qml
    features/members/SheetActionRow.qml
    features/members/NicknameDialog.qml
    features/members/ConfirmMemberDialog.qml
    features/members/TimeoutPickerSheet.qml
    features/members/RoleAssignSheet.qml
)
