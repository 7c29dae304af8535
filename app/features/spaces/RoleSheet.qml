import QtQuick
import QtQuick.Controls
import Zuvo

// "角色管理": the space's roles by rank; the roles below the user's own
// highest one (every role for the owner) can be edited and deleted.
IosSheet {
    id: sheet

    required property AppState session
    required property string serverId
    // The role's permission switches were asked for.
    signal permissionsRequested(string roleId)

    RoleListModel {
        id: roles
        objectName: "roleListModel"
        session: sheet.session
        serverId: sheet.serverId
    }
    RoleOperation {
        id: deletion
        session: sheet.session
        onChanged: roles.reload()
        onFinished: (ok, notice) => SnackBar.show(notice)
    }

    function openDialog(properties) {
        const dialog = roleDialog.createObject(sheet.contentItem, Object.assign(
            { session: sheet.session, serverId: sheet.serverId }, properties))
        dialog.changed.connect(roles.reload)
        dialog.finished.connect(() => dialog.destroy())
        dialog.open()
    }

    Component {
        id: roleDialog
        RoleDialog {}
    }
    Component {
        id: confirmDialog
        ConfirmDialog {}
    }

    Item {
        anchors.fill: parent

        Row {
            id: header
            x: 20
            height: 44
            spacing: 8
            Label {
                objectName: "roleHeader"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "角色管理（" + roles.count + "）"
                font.pixelSize: 18 * ZuvoTheme.fontScale
                font.bold: true
                color: ZuvoTheme.onSurface
            }
        }
        ToolButton {
            objectName: "createRoleButton"
            visible: roles.canCreate
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: header.verticalCenter
            text: "+"
            font.pixelSize: 22
            ToolTip.visible: hovered
            ToolTip.text: "创建角色"
            onClicked: sheet.openDialog({ title: "创建角色", rankText: String(roles.suggestedRank) })
        }
        Label {
            anchors.centerIn: parent
            visible: roles.count === 0
            text: "暂无角色"
            color: ZuvoTheme.onSurfaceVariant
        }
        ListView {
            objectName: "roleList"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: roles
            // The delegates of this file are made in its context, so this file's
            // ids resolve in them; qmllint 6.4 flags each such read, hence
            // "qmllint disable unqualified" on those lines.
            delegate: ItemDelegate {
                background: Rectangle {
                    color: row.down || row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
                }
                id: row
                required property string roleId
                required property string name
                required property string initial
                required property string colourText
                required property color colour
                required property int rank
                required property bool editable
                objectName: "role_" + roleId
                width: ListView.view.width
                leftPadding: 20
                rightPadding: 12
                contentItem: Item {
                    implicitHeight: 44
                    Rectangle {
                        id: badge
                        width: 36
                        height: 36
                        radius: 18
                        anchors.verticalCenter: parent.verticalCenter
                        color: row.colour.valid ? row.colour : ZuvoTheme.surfaceContainerHighest
                        Label {
                            anchors.centerIn: parent
                            text: row.initial
                            textFormat: Text.PlainText
                            font.bold: true
                            color: row.colour.valid ? "white" : ZuvoTheme.onSurfaceVariant
                        }
                    }
                    Column {
                        anchors.left: badge.right
                        anchors.leftMargin: 12
                        anchors.right: tools.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            width: parent.width
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: "rank: " + row.rank
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    Row {
                        id: tools
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        ToolButton {
                            objectName: "rolePermissions_" + row.roleId
                            visible: row.editable
                            contentItem: ZuvoIcon { name: "shield"; color: ZuvoTheme.onSurfaceVariant; implicitWidth: 20; implicitHeight: 20 }
                            onClicked: {
                                sheet.permissionsRequested(row.roleId) // qmllint disable unqualified
                                sheet.close()
                            }
                        }
                        ToolButton {
                            objectName: "editRole_" + row.roleId
                            visible: row.editable
                            contentItem: ZuvoIcon { name: "edit"; color: ZuvoTheme.onSurfaceVariant; implicitWidth: 20; implicitHeight: 20 }
                            onClicked: sheet.openDialog({ // qmllint disable unqualified
                                title: "编辑角色", roleId: row.roleId, name: row.name,
                                colourText: row.colourText, rankText: String(row.rank)
                            })
                        }
                        ToolButton {
                            objectName: "deleteRole_" + row.roleId
                            visible: row.editable
                            contentItem: ZuvoIcon { name: "delete_outline"; color: ZuvoTheme.error; implicitWidth: 20; implicitHeight: 20 }
                            onClicked: {
                                const dialog = confirmDialog.createObject(sheet.contentItem, {
                                    title: "删除角色",
                                    message: "确定删除角色「" + row.name + "」吗？拥有该角色的成员将失去它。",
                                    confirmText: "删除"
                                })
                                const roleId = row.roleId
                                const name = row.name
                                dialog.finished.connect(confirmed => {
                                    if (confirmed === true)
                                        deletion.deleteRole(sheet.serverId, roleId, name)
                                    dialog.destroy()
                                })
                                dialog.open()
                            }
                        }
                        ZuvoIcon {
                            visible: !row.editable
                            name: "lock"
                            width: 18
                            height: 18
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
}
