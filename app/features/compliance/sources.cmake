# Files of this area, relative to app/.
list(APPEND ZUVO_QML_FILES
    features/compliance/ComplianceGate.qml
    features/compliance/PermissionRationaleDialog.qml
    features/compliance/InfoCard.qml
    features/compliance/InfoListPage.qml
    features/compliance/PermissionListPage.qml
    features/compliance/PersonalInfoListPage.qml
)
