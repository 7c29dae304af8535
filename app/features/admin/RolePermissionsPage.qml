import QtQuick
import QtQuick.Controls
import Zuvo

// The permissions of one role: a switch per permission in four groups.
ZuvoPage {
    id: page
    objectName: "rolePermissionsPage"

    required property var session
    required property string serverId
    required property string roleId

    barTitle: editor.found ? editor.title : "角色权限"

    RolePermissionsState {
        id: editor
        objectName: "rolePermissionsState"
        session: page.session
        serverId: page.serverId
        roleId: page.roleId
        onSaved: {
            if (page.StackView.view)
                page.StackView.view.pop()
            SnackBar.show("角色权限已保存")
        }
        onNotice: text => SnackBar.show(text)
    }

    AdminSaveButton {
        objectName: "rolePermissionsSave"
        parent: page.header
        visible: editor.found
        saving: editor.saving
        onClicked: editor.save()
    }

    Label {
        objectName: "rolePermissionsMissing"
        anchors.centerIn: parent
        visible: !editor.found
        text: "角色不存在或已被删除"
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 15 * ZuvoTheme.fontScale
    }

    RoleSwitchList {
        id: list
        objectName: "rolePermissionsList"
        anchors.fill: parent
        visible: editor.found
        model: editor.switches
        locked: editor.saving
        onSwitchSet: (bit, on) => editor.setSwitch(bit, on)
        ScrollBar.vertical: ZuvoScrollBar {}
        footer: Item { width: 1; height: 24 }
        section.property: "group"
        section.delegate: Label {
            textFormat: Text.PlainText
            required property string section
            width: ListView.view.width
            leftPadding: 16
            topPadding: 16
            bottomPadding: 4
            text: section
            font.bold: true
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.primary
        }

        delegate: ItemDelegate {
            id: row
            required property string label
            required property int bit
            required property string description
            required property bool on
            readonly property RoleSwitchList switches: ListView.view as RoleSwitchList
            objectName: "roleSwitchRow_" + bit
            width: switches.width
            height: description.length > 0 ? 64 : 52
            enabled: !switches.locked
            onClicked: switches.switchSet(bit, !on)
            background: Rectangle {
                color: ZuvoTheme.onSurface
                opacity: row.pressed ? 0.08 : 0
            }
            contentItem: Item {
                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.right: toggle.left
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: row.label
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: row.description.length > 0
                        text: row.description
                        elide: Text.ElideRight
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                Switch {
                    id: toggle
                    objectName: "roleSwitch_" + row.bit
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.on
                    enabled: !row.switches.locked
                    onToggled: row.switches.switchSet(row.bit, checked)
                    indicator: Rectangle {
                        implicitWidth: 48
                        implicitHeight: 28
                        x: toggle.leftPadding
                        y: (toggle.height - height) / 2
                        radius: height / 2
                        opacity: toggle.enabled ? 1 : 0.5
                        color: toggle.checked ? ZuvoTheme.primary : ZuvoTheme.surfaceContainerHighest
                        border.color: toggle.checked ? ZuvoTheme.primary : ZuvoTheme.outline
                        Rectangle {
                            x: toggle.checked ? parent.width - width - 4 : 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: toggle.checked ? 20 : 16
                            height: width
                            radius: width / 2
                            color: toggle.checked ? ZuvoTheme.onPrimary : ZuvoTheme.outline
                            Behavior on x { NumberAnimation { duration: 120 } }
                        }
                    }
                }
            }
        }
    }
}
