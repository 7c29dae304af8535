import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo.Base

// A floating menu at a pointer position: a header line, then one row per
// IosContextAction, in order. A tap on a row closes the menu and then emits
// the action's tap(), in the same turn; a tap outside only closes it.
// closed() follows either way. Open it with openAt(a point in global
// coordinates).
Popup {
    id: menu

    property string header: ""
    default property list<IosContextAction> actions
    // The anchor in the coordinates of the area the menu covers.
    property point anchor: Qt.point(0, 0)

    function openAt(globalPoint) {
        anchor = parent.mapFromGlobal(globalPoint.x, globalPoint.y)
        open()
    }

    function trigger(action) {
        // Another menu that once showed the same action stays out of it.
        if (!visible)
            return
        close()
        action.tap()
    }

    // A row cannot see the menu from inside its delegate, so it asks through
    // its action's chosen(); the menu listens to the actions it shows.
    property var heard: []
    function listen() {
        for (const action of heard)
            action.chosen.disconnect(trigger)
        heard = Array.from(actions)
        for (const action of heard)
            action.chosen.connect(trigger)
    }
    onActionsChanged: if (visible) listen()

    parent: Overlays.dialogParent ? Overlays.dialogParent : (Overlay.overlay as Item)
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: false
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape

    // Taken once when the menu opens.
    property bool dark: false
    onAboutToShow: {
        dark = ZuvoTheme.dark
        listen()
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
            NumberAnimation { target: panel; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: panel; property: "scale"; from: 0.92; to: 1; duration: 200; easing.type: Easing.OutBack }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
            NumberAnimation { target: panel; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.InCubic }
            NumberAnimation { target: panel; property: "scale"; from: 1; to: 0.92; duration: 200; easing.type: Easing.InBack }
        }
    }

    background: Rectangle {
        objectName: "contextMenuBarrier"
        color: "#1F000000"

        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }
    }

    contentItem: Item {
        readonly property point origin: ContextMenuPlacement.position(
            menu.anchor, menu.actions.length, Qt.size(width, height))

        // Not a Gaussian shadow: that builds its shader through an OpenGL
        // context of its own (the whole OpenGL driver loaded for it).
        RectangularGlow {
            x: panel.x
            y: panel.y + 8
            width: panel.width
            height: panel.height
            opacity: panel.opacity
            scale: panel.scale
            transformOrigin: Item.TopLeft
            glowRadius: 12
            spread: 0.1
            cornerRadius: panel.radius + glowRadius
            color: "#33000000"
        }

        IosBlurPanel {
            id: panel
            objectName: "contextMenuPanel"
            x: parent.origin.x
            y: parent.origin.y
            width: ContextMenuPlacement.panelWidth
            // In a low window the rows scroll instead of leaving the area.
            height: Math.min(column.implicitHeight, parent.height - y - 8)
            transformOrigin: Item.TopLeft
            radius: 14
            tint: menu.dark ? "#E62C2C2E" : "#EBFFFFFF"

            // Takes taps between the rows so they do not close the menu.
            MouseArea {
                anchors.fill: parent
            }

            Flickable {
                anchors.fill: parent
                contentHeight: column.implicitHeight
                interactive: contentHeight > height
                clip: interactive

                Column {
                    id: column
                    width: parent.width

                    Label {
                        objectName: "contextMenuHeader"
                        width: parent.width
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 10
                        bottomPadding: 10
                        text: menu.header
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    Rectangle {
                        width: parent.width
                        height: 0.5
                        color: ZuvoTheme.outlineVariant
                    }
                    Repeater {
                        model: menu.actions

                        Column {
                            id: entry
                            required property IosContextAction modelData
                            required property int index
                            width: parent.width

                            // Between two rows: above every row but the first.
                            Rectangle {
                                objectName: "contextMenuDivider"
                                visible: entry.index > 0
                                x: 48
                                width: parent.width - 48
                                height: 0.5
                                color: ZuvoTheme.outlineVariant
                            }
                            IosPressable {
                                objectName: "contextMenuRow" + entry.index
                                width: parent.width
                                height: 48
                                onTapped: entry.modelData.chosen(entry.modelData)

                                Row {
                                    anchors.fill: parent
                                    anchors.leftMargin: 16
                                    anchors.rightMargin: 16
                                    spacing: 12

                                    ZuvoIcon {
                                        objectName: "contextMenuIcon"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 20
                                        height: 20
                                        name: entry.modelData.icon
                                        color: entry.modelData.destructive ? ZuvoTheme.error : ZuvoTheme.onSurface
                                    }
                                    Label {
                                        objectName: "contextMenuLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 32
                                        text: entry.modelData.label
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: 15 * ZuvoTheme.fontScale
                                        color: entry.modelData.destructive ? ZuvoTheme.error : ZuvoTheme.onSurface
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
