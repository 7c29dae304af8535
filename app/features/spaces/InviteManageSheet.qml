import QtQuick
import QtQuick.Controls
import Zuvo

// "邀请管理": the space's invites; a tap copies the link, the bin revokes
// the invite after asking.
IosSheet {
    id: sheet

    required property AppState session
    required property var space

    InviteListModel {
        id: invites
        objectName: "inviteListModel"
        session: sheet.session
        serverId: sheet.space.id
        onNotice: text => SnackBar.show(text)
    }
    Component {
        id: confirmDialog
        ConfirmDialog {}
    }

    Item {
        anchors.fill: parent

        Label {
            id: header
            x: 20
            width: parent.width - 80
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: "邀请管理 — " + sheet.space.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.bold: true
            color: ZuvoTheme.onSurface
        }
        ToolButton {
            objectName: "refreshInvites"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: header.verticalCenter
            ToolTip.visible: hovered
            ToolTip.text: "刷新"
            contentItem: ZuvoIcon { name: "refresh"; color: ZuvoTheme.onSurfaceVariant; implicitWidth: 20; implicitHeight: 20 }
            onClicked: invites.refresh()
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: invites.state === InviteListModel.Loading
            running: visible
        }
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: invites.state !== InviteListModel.Loading && list.count === 0
            text: invites.state === InviteListModel.Failed ? "加载失败（可能权限不足）"
                                                          : "暂无有效邀请，可从「邀请成员」生成"
            color: ZuvoTheme.onSurfaceVariant
        }
        ListView {
            id: list
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            visible: invites.state === InviteListModel.Loaded
            model: invites
            delegate: ItemDelegate {
                background: Rectangle {
                    color: row.down || row.hovered ? Qt.alpha(ZuvoTheme.onSurface, 0.06) : "transparent"
                }
                id: row
                required property string code
                required property string subtitle
                required property string link
                objectName: "invite_" + code
                width: ListView.view.width
                leftPadding: 20
                rightPadding: 12
                onClicked: {
                    TextClipboard.copy(row.link)
                    SnackBar.show("邀请链接已复制")
                }
                contentItem: Item {
                    implicitHeight: 44
                    ZuvoIcon {
                        id: glyph
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "link"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    Column {
                        anchors.left: glyph.right
                        anchors.leftMargin: 12
                        anchors.right: revoke.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            text: row.code
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.weight: Font.DemiBold
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            width: parent.width
                            visible: row.subtitle.length > 0
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    ToolButton {
                        id: revoke
                        objectName: "revoke_" + row.code
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.visible: hovered
                        ToolTip.text: "撤销"
                        contentItem: ZuvoIcon { name: "delete_outline"; color: ZuvoTheme.error; implicitWidth: 20; implicitHeight: 20 }
                        onClicked: {
                            const code = row.code
                            const dialog = confirmDialog.createObject(sheet.contentItem, {
                                title: "撤销邀请？",
                                message: "邀请码 " + code + " 将立即失效，已通过它加入的成员不受影响。",
                                confirmText: "撤销"
                            })
                            dialog.finished.connect(confirmed => {
                                if (confirmed === true)
                                    invites.revoke(code)
                                dialog.destroy()
                            })
                            dialog.open()
                        }
                    }
                }
            }
        }
    }
}
