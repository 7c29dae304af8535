import QtQuick
import QtQuick.Controls
import Zuvo

// What a template creates: its channels and roles, and "立即创建".
ZuvoPage {
    id: page
    objectName: "templatePreviewPage"

    required property var session
    required property int templateIndex

    readonly property var tpl: creator.templates[templateIndex]

    barTitle: tpl.title

    CreateSpaceState {
        id: creator
        session: page.session
    }

    SpaceNameSheet {
        id: nameSheet
        creator: creator
        templateIndex: page.templateIndex
        title: "创建空间"
        subtitle: page.tpl.sheetSubtitle
        onFinished: result => {
            if (result === true && page.StackView.view)
                page.StackView.view.pop(null)
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ZuvoScrollBar {}

        Column {
            id: column
            x: 20
            y: 16
            width: parent.width - 40
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 84
                height: 84
                radius: 20
                color: ZuvoTheme.primary
                Label {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: page.tpl.emoji
                    font.pixelSize: 40
                }
            }
            Label {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.tpl.description
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: ZuvoTheme.primary
                }
                Label {
                    objectName: "templateSummary"
                    textFormat: Text.PlainText
                    text: page.tpl.summary
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
            ZuvoDivider { width: parent.width }
            Label {
                text: "频道预览"
                font.bold: true
                font.pixelSize: 15 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Repeater {
                model: [{ title: "文字频道", icon: "tag", names: page.tpl.textChannels },
                        { title: "语音频道", icon: "graphic_eq", names: page.tpl.voiceChannels }]
                delegate: Column {
                    id: group
                    required property var modelData
                    width: parent.width
                    spacing: 4
                    Row {
                        spacing: 4
                        ZuvoIcon {
                            width: 18
                            height: 18
                            name: "keyboard_arrow_down"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: group.modelData.title
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                    Repeater {
                        // Each name with its group's icon: a line reads only
                        // its own entry.
                        model: group.modelData.names.map(name => ({ name: name, icon: group.modelData.icon }))
                        delegate: Row {
                            id: line
                            required property var modelData
                            leftPadding: 8
                            spacing: 8
                            height: 32
                            ZuvoIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                name: line.modelData.icon
                                color: ZuvoTheme.onSurfaceVariant
                            }
                            Label {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.modelData.name
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                                color: ZuvoTheme.onSurface
                            }
                        }
                    }
                }
            }
            ZuvoDivider { width: parent.width }
            Label {
                text: "空间角色"
                font.bold: true
                font.pixelSize: 15 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Repeater {
                model: page.tpl.roles
                delegate: Item {
                    id: role
                    required property var modelData
                    width: parent.width
                    height: 52
                    Rectangle {
                        id: roleIcon
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        radius: 18
                        color: ZuvoTheme.surfaceContainerHigh
                        ZuvoIcon {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            name: role.modelData.icon
                            color: role.modelData.colour
                        }
                    }
                    Column {
                        anchors.left: roleIcon.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: role.modelData.colour
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: role.modelData.name
                                font.bold: true
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                                color: ZuvoTheme.onSurface
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: role.modelData.description
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }
            ZuvoFilledButton {
                objectName: "templateCreate"
                width: parent.width
                text: "立即创建"
                onClicked: {
                    nameSheet.initialName = creator.defaultName(page.tpl.nameSuffix)
                    nameSheet.open()
                }
            }
        }
    }
}
