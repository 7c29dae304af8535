import QtQuick
import QtQuick.Controls
import Zuvo.Base

// An alert dialog over a dimmed backdrop, both kept inside the area the root
// view names for dialogs (below the caption bar). Close it with done(value);
// finished(value) follows once, with undefined when it was dismissed (a tap
// on the backdrop or Escape, only while `dismissible`).
Popup {
    id: dialog

    property string title: ""
    property bool dismissible: true
    default property alias content: contentColumn.data
    property alias actions: actionRow.data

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
    closePolicy: dismissible ? Popup.CloseOnEscape : Popup.NoAutoClose
    onClosed: finished(_result)

    background: Rectangle {
        objectName: "dialogBackdrop"
        color: "#8A000000"

        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (dialog.dismissible)
                    dialog.close()
            }
        }
    }

    contentItem: Item {
        Rectangle {
            id: card
            objectName: "dialogCard"
            anchors.centerIn: parent
            width: Math.max(280, Math.min(560, parent.width - 80))
            height: Math.min(column.implicitHeight + 48, parent.height - 48)
            radius: 28
            color: ZuvoTheme.surfaceContainerHigh

            // The card itself takes taps so they do not reach the backdrop.
            MouseArea {
                anchors.fill: parent
            }

            Column {
                id: column
                anchors.fill: parent
                anchors.margins: 24
                spacing: 16

                Label {
                    objectName: "dialogTitle"
                    visible: dialog.title.length > 0
                    width: parent.width
                    text: dialog.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 24 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Column {
                    id: contentColumn
                    width: parent.width
                    spacing: 8
                }
                Row {
                    id: actionRow
                    anchors.right: parent.right
                    spacing: 8
                    topPadding: 8
                }
            }
        }
    }
}
