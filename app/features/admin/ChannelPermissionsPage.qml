import QtQuick
import QtQuick.Controls
import Zuvo

// The permission overrides of one channel: "@default" and the roles the
// user may edit, each permission inherit / allow / deny, with a preview of
// one member's effective permissions as saved.
ZuvoPage {
    id: page
    objectName: "channelPermissionsPage"

    required property var session
    required property string channelId

    barTitle: editor.found ? editor.title : "频道权限"

    ChannelPermissionsState {
        id: editor
        objectName: "channelPermissionsState"
        session: page.session
        channelId: page.channelId
        onSaved: {
            if (page.StackView.view)
                page.StackView.view.pop()
            SnackBar.show("频道权限已保存")
        }
        onNotice: text => SnackBar.show(text)
    }

    AdminSaveButton {
        objectName: "channelPermissionsSave"
        parent: page.header
        visible: editor.found
        saving: editor.saving
        onClicked: editor.save()
    }

    Label {
        objectName: "channelPermissionsMissing"
        anchors.centerIn: parent
        visible: !editor.found
        text: "频道不存在或已被删除"
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 15 * ZuvoTheme.fontScale
    }

    MemberPickerSheet {
        id: memberSheet
        title: "预览成员"
        members: editor.previewMembers
        onFinished: result => {
            if (result !== undefined)
                editor.choosePreview(result)
        }
    }

    OverrideTargetList {
        id: list
        objectName: "channelPermissionsList"
        anchors.fill: parent
        visible: editor.found
        editor: editor
        onPreviewMemberRequested: memberSheet.open()
        ScrollBar.vertical: ZuvoScrollBar {}
        footer: Item { width: 1; height: 24 }

        header: Rectangle {
            id: previewCard
            readonly property OverrideTargetList targets: ListView.view as OverrideTargetList
            objectName: "previewCard"
            x: 16
            width: targets.width - 32
            height: card.implicitHeight + 32
            radius: 12
            color: ZuvoTheme.surfaceContainer
            Column {
                id: card
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                Item {
                    width: parent.width
                    height: pick.implicitHeight
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "生效预览"
                        font.bold: true
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    ZuvoTextButton {
                        id: pick
                        objectName: "previewMemberButton"
                        anchors.right: parent.right
                        text: previewCard.targets.editor.previewLabel
                        onClicked: previewCard.targets.previewMemberRequested()
                    }
                }
                Label {
                    text: "按已保存配置计算"
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: previewCard.targets.editor.previewChips
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            objectName: "previewChip_" + modelData.label
                            width: chipRow.implicitWidth + 20
                            height: 30
                            radius: 15
                            color: "transparent"
                            border.color: ZuvoTheme.outlineVariant
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                ZuvoIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 16
                                    height: 16
                                    name: chip.modelData.granted ? "check" : "close"
                                    color: chip.modelData.granted ? ZuvoTheme.primary : ZuvoTheme.error
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.label
                                    font.pixelSize: 13 * ZuvoTheme.fontScale
                                    color: ZuvoTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }

        delegate: OverrideTile {
            width: ListView.view.width
            editor: (ListView.view as OverrideTargetList).editor
        }
    }
}
