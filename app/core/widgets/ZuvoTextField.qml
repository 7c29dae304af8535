import QtQuick
import QtQuick.Controls
import Zuvo

// The filled text field: a rounded box without a visible outline; its label
// rests inside the box and floats above the text while the field has focus
// or holds text.
TextField {
    id: field

    property string label: ""
    readonly property bool labelFloats: activeFocus || text.length > 0

    leftPadding: 16
    rightPadding: 16
    topPadding: label.length > 0 ? 27 : 14
    bottomPadding: label.length > 0 ? 7 : 14
    implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
    selectByMouse: true
    font.pixelSize: 15 * ZuvoTheme.fontScale
    color: ZuvoTheme.onSurface
    selectionColor: Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g, ZuvoTheme.primary.b, 0.4)
    selectedTextColor: ZuvoTheme.onSurface
    placeholderTextColor: ZuvoTheme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: 12
        color: ZuvoTheme.surfaceContainerHighest

        Label {
            objectName: "fieldLabel"
            visible: field.label.length > 0
            x: 16
            y: field.labelFloats ? 7 : (parent.height - height) / 2
            text: field.label
            textFormat: Text.PlainText
            font.pixelSize: (field.labelFloats ? 12 : 15) * ZuvoTheme.fontScale
            color: field.activeFocus ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant

            Behavior on y {
                NumberAnimation {
                    duration: 150
                }
            }
        }
    }
}
