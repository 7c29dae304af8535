import QtQuick
import QtQuick.Controls
import Zuvo

// "创建空间" as a dialog over the desktop workspace. Each choice closes the
// dialog first and then acts on `stackView`, the opener's page stack.
Popup {
    id: dialog
    objectName: "createSpaceDialog"

    required property var session
    required property var stackView

    // Both are items; the cast gives the two branches one type for the lint.
    parent: Overlays.dialogParent ? Overlays.dialogParent : Overlay.overlay as Item
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    height: Math.min(640, parent ? parent.height - 32 : 640)
    modal: true
    padding: 0
    // The same shade as behind every dialog; the style's own is a light
    // grey that washes the page out in the dark theme.
    Overlay.modal: Rectangle {
        color: Qt.alpha(ZuvoTheme.scrim, 0.54)
    }
    background: Rectangle {
        radius: 20
        color: ZuvoTheme.surfaceContainerLow
    }

    CreateSpaceState {
        id: creator
        session: dialog.session
    }

    SpaceNameSheet {
        id: nameSheet
        creator: creator
        title: "自由创建"
        subtitle: "创建一个空白空间，之后可以随时添加频道与角色"
    }

    JoinSpaceDialog {
        id: joinDialog
        creator: creator
    }

    Component {
        id: previewPage
        TemplatePreviewPage {}
    }

    contentItem: Item {
        Item {
            id: head
            width: parent.width
            height: 56
            Label {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "创建空间"
                font.bold: true
                font.pixelSize: 17 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            AbstractButton {
                objectName: "createSpaceDialogClose"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                onClicked: dialog.close()
                contentItem: Item {
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: "close"
                        color: ZuvoTheme.onSurface
                    }
                }
            }
        }
        ZuvoDivider {
            id: divider
            anchors.top: head.bottom
            width: parent.width
        }
        Flickable {
            anchors.top: divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentHeight: content.implicitHeight + 40
            clip: true
            ScrollBar.vertical: ZuvoScrollBar {}
            CreateSpaceContent {
                id: content
                x: 20
                y: 20
                width: parent.width - 40
                templates: creator.templates
                onFreeRequested: {
                    dialog.close()
                    nameSheet.initialName = creator.defaultName(" 的空间")
                    nameSheet.open()
                }
                onTemplateRequested: index => {
                    dialog.close()
                    dialog.stackView.push(previewPage,
                                          { session: dialog.session, templateIndex: index })
                }
                onJoinRequested: {
                    dialog.close()
                    joinDialog.open()
                }
            }
        }
    }
}
