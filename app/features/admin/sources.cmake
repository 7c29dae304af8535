# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/admin/permission_rows.h
    features/admin/permission_rows.cpp
    features/admin/override_draft.h
    features/admin/override_draft.cpp
    features/admin/member_choice_model.h
    features/admin/member_choice_model.cpp
    features/admin/override_target_model.h
    features/admin/override_target_model.cpp
    features/admin/channel_permissions_state.h
    features/admin/channel_permissions_state.cpp
    features/admin/role_switch_model.h
    features/admin/role_switch_model.cpp
    features/admin/role_permissions_state.h
    features/admin/role_permissions_state.cpp
    features/admin/audit_log_text.h
    features/admin/audit_log_text.cpp
    features/admin/audit_log_model.h
    features/admin/audit_log_model.cpp
    features/admin/contacts_source.h
    features/admin/contacts_source.cpp
    features/admin/contact_list_model.h
    features/admin/contact_list_model.cpp
    features/admin/invite_contacts_state.h
    features/admin/invite_contacts_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/admin/AdminSaveButton.qml
    features/admin/MemberPickerSheet.qml
    features/admin/ChannelPermissionsPage.qml
    features/admin/RolePermissionsPage.qml
    features/admin/AuditTypeSheet.qml
    features/admin/AuditLogPage.qml
    features/admin/InviteContactsPage.qml
)
