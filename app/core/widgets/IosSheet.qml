import QtQuick
import QtQuick.Controls
import Zuvo.Base

// A modal bottom sheet: a translucent, blurred panel with a drag handle
// over a dimmed backdrop, raised above an on-screen keyboard. Its height is
// `panelHeight` when set, else `heightRatio` of the view, never more than
// the view. `panelMaxWidth` (when set) narrows the panel, centred under
// `anchorX` (scene coordinates, when set) as far as the view allows; on a
// view as wide as the wide layout, a sheet that sets none is as wide as the
// share sheet rather than stretched across the whole window. Close
// it with done(value); finished(value) follows once, with
// undefined when it was dismissed (a tap on the backdrop, Escape, or
// dragging the panel down).
Popup {
    id: sheet

    property real panelHeight: 0
    property real heightRatio: 0.62
    property real panelMaxWidth: 0
    // From the width where the home screen switches to its wide layout.
    readonly property real _wideFrom: 1000
    readonly property real _wideMaxWidth: 560
    property real anchorX: -1
    default property alias content: slot.data

    property var _result: undefined
    signal finished(var result)

    function done(value) {
        _result = value
        close()
    }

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
    onClosed: finished(_result)

    // 0 while hidden, 1 when fully shown.
    property real shown: 0
    enter: Transition {
        NumberAnimation { property: "shown"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "shown"; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        objectName: "sheetBarrier"
        color: "#8A000000"
        opacity: sheet.shown

        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }
    }

    contentItem: Item {
        id: area

        // The lint of Qt 6.4 knows Qt.inputMethod only as a QObject; it is the
        // QInputMethod, which has both properties.
        readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0 // qmllint disable type
        property real dragOffset: 0

        IosBlurPanel {
            id: panel
            objectName: "sheetPanel"
            width: {
                const most = sheet.panelMaxWidth > 0 ? sheet.panelMaxWidth
                           : area.width >= sheet._wideFrom ? sheet._wideMaxWidth : area.width
                return Math.min(area.width, most)
            }
            x: {
                const centre = sheet.anchorX >= 0 ? area.mapFromItem(null, sheet.anchorX, 0).x : area.width / 2
                return Math.max(0, Math.min(area.width - width, centre - width / 2))
            }
            height: Math.min(sheet.panelHeight > 0 ? sheet.panelHeight : area.height * sheet.heightRatio,
                             area.height - area.keyboardInset)
            y: area.height - area.keyboardInset - height * sheet.shown + area.dragOffset
            radius: 16
            squareBottom: true
            tint: ZuvoTheme.dark ? "#E61C1C1E" : "#F0F2F2F7"

            // Takes taps on the panel so they do not reach the backdrop.
            MouseArea {
                anchors.fill: parent
            }

            DragHandler {
                target: null
                xAxis.enabled: false
                // Scrolling content and buttons keep their presses.
                grabPermissions: PointerHandler.TakeOverForbidden
                onTranslationChanged: area.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (area.dragOffset > panel.height / 4)
                        sheet.close()
                    else
                        area.dragOffset = 0
                }
            }

            Rectangle {
                objectName: "sheetHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 5
                radius: 2.5
                color: ZuvoTheme.outlineVariant
            }

            Item {
                id: slot
                objectName: "sheetContent"
                y: 21
                width: parent.width
                height: parent.height - y
            }
        }
    }
}
