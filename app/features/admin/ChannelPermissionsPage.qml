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

    ListView {
        id: list
        objectName: "channelPermissionsList"
        anchors.fill: parent
        visible: editor.found
        model: editor.targets
        ScrollBar.vertical: ZuvoScrollBar {}
        footer: Item { width: 1; height: 24 }

        header: Rectangle {
            objectName: "previewCard"
            x: 16
            width: list.width - 32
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
                        text: editor.previewLabel
                        onClicked: memberSheet.open()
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
                        model: editor.previewChips
                        delegate: Rectangle {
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
                                    name: modelData.granted ? "check" : "close"
                                    color: modelData.granted ? ZuvoTheme.primary : ZuvoTheme.error
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.label
                                    font.pixelSize: 13 * ZuvoTheme.fontScale
                                    color: ZuvoTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }

        delegate: Column {
            id: tile
            required property string name
            required property string targetKey
            required property bool isDefault
            required property color dotColor
            required property string subtitle
            required property var states
            property bool expanded: false
            objectName: "overrideTile_" + targetKey
            width: list.width

            ItemDelegate {
                objectName: "overrideTileHeader_" + tile.targetKey
                width: parent.width
                height: 64
                onClicked: tile.expanded = !tile.expanded
                background: Rectangle {
                    color: ZuvoTheme.onSurface
                    opacity: parent.pressed ? 0.08 : 0
                }
                contentItem: Item {
                    Rectangle {
                        id: dot
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        width: 28
                        height: 28
                        radius: 14
                        color: tile.isDefault ? ZuvoTheme.onSurfaceVariant
                             : (tile.dotColor.valid ? tile.dotColor : ZuvoTheme.primary)
                    }
                    Column {
                        anchors.left: dot.right
                        anchors.leftMargin: 16
                        anchors.right: arrow.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            width: parent.width
                            text: tile.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            objectName: "overrideSubtitle_" + tile.targetKey
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tile.subtitle
                            elide: Text.ElideRight
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    ZuvoIcon {
                        id: arrow
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        name: tile.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }

            Repeater {
                model: tile.expanded ? editor.rowLabels : []
                delegate: Item {
                    id: row
                    required property string modelData
                    required property int index
                    readonly property int bit: editor.rowBits[index]
                    width: tile.width
                    height: 52
                    Label {
                        textFormat: Text.PlainText
                        anchors.left: parent.left
                        anchors.leftMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: segments.left
                        text: row.modelData
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Row {
                        id: segments
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: ["继承", "允许", "拒绝"]
                            delegate: AbstractButton {
                                id: segment
                                required property string modelData
                                required property int index
                                readonly property bool chosen: tile.states[row.index] === index
                                objectName: "tri_" + tile.targetKey + "_" + row.bit + "_" + index
                                width: 52
                                height: 32
                                onClicked: editor.setTri(tile.targetKey, row.bit, index)
                                background: Rectangle {
                                    radius: 6
                                    color: segment.chosen
                                           ? (segment.index === 2 ? ZuvoTheme.errorContainer
                                              : ZuvoTheme.secondaryContainer)
                                           : "transparent"
                                    border.color: ZuvoTheme.outlineVariant
                                }
                                contentItem: Label {
                                    textFormat: Text.PlainText
                                    text: segment.modelData
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font.pixelSize: 13 * ZuvoTheme.fontScale
                                    color: segment.chosen && segment.index === 2
                                           ? ZuvoTheme.onErrorContainer : ZuvoTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
            ZuvoDivider { width: parent.width }
        }
    }
}
