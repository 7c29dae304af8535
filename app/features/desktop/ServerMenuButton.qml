import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// The space menu's "more" button. Its menu opens at a fixed place of the
// page area, near its top left and 40 px down, not at the button; the key of
// the chosen entry goes to `chosen` once the menu has closed.
AbstractButton {
    id: button
    objectName: "spaceMenuButton"

    required property bool isOwner
    signal chosen(string key)

    implicitWidth: 30
    implicitHeight: 30
    hoverEnabled: true
    Accessible.name: "空间菜单"
    onClicked: menu.open()

    background: Rectangle {
        radius: 8
        color: ZuvoTheme.onSurface
        opacity: button.pressed ? 0.12 : (button.hovered ? 0.08 : 0)
    }
    contentItem: Item {
        ZuvoIcon {
            anchors.centerIn: parent
            width: 18
            height: 18
            name: "more_vert"
            color: ZuvoTheme.onSurfaceVariant
        }
    }

    DesktopSpaceMenuModel {
        id: entries
        objectName: "desktopSpaceMenuModel"
        owner: button.isOwner
    }

    Popup {
        id: menu
        objectName: "desktopSpaceMenu"

        property string choice: ""

        parent: {
            if (Overlays.dialogParent)
                return Overlays.dialogParent
            return Overlay.overlay
        }
        // 1 px in from the left and 40 px down, kept inside the usual 8 px
        // margin of the area.
        x: 8
        y: 40
        // The widest entry, in steps of 56 px from 112 to 280.
        width: {
            let widest = 0
            for (let i = 0; i < rows.count; ++i)
                widest = Math.max(widest, rows.itemAt(i) ? rows.itemAt(i).implicitWidth : 0)
            return Math.min(280, Math.max(112, Math.ceil(widest / 56) * 56))
        }
        topPadding: 8
        bottomPadding: 8
        leftPadding: 0
        rightPadding: 0
        modal: false
        dim: false
        focus: true
        onAboutToShow: choice = ""
        onClosed: {
            if (choice.length > 0)
                button.chosen(choice)
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
        }

        background: Item {
            // A glow of fixed shape: a Gaussian shadow builds its shader
            // through an OpenGL context of its own, which loads the whole
            // OpenGL driver into the process once the button exists.
            RectangularGlow {
                anchors.fill: card
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                glowRadius: 8
                spread: 0.1
                cornerRadius: card.radius + glowRadius
                color: "#40000000"
            }
            Rectangle {
                id: card
                anchors.fill: parent
                radius: 10
                color: ZuvoTheme.surfaceContainerHighest
                // Sets the menu off the panels where shadows are not drawn.
                border.width: 1
                border.color: ZuvoTheme.outlineVariant
            }
        }

        contentItem: Column {
            id: column

            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            Repeater {
                id: rows
                model: entries

                AbstractButton {
                    id: entry

                    required property string actionKey
                    required property string label
                    required property string iconName
                    required property bool danger

                    objectName: "desktopMenu_" + actionKey
                    width: parent.width
                    implicitWidth: row.implicitWidth + 32
                    height: 48
                    hoverEnabled: true
                    onClicked: {
                        menu.choice = actionKey // qmllint disable unqualified
                        menu.close()
                    }

                    background: Rectangle {
                        color: ZuvoTheme.onSurface
                        opacity: entry.pressed ? 0.12 : (entry.hovered ? 0.08 : 0)
                    }
                    contentItem: Item {
                        Row {
                            id: row
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12

                            ZuvoIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                name: entry.iconName
                                color: entry.danger ? ZuvoTheme.error : ZuvoTheme.onSurface
                            }
                            Label {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.label
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                                color: entry.danger ? ZuvoTheme.error : ZuvoTheme.onSurface
                            }
                        }
                    }
                }
            }
        }
    }
}
