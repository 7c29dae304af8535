import QtQuick
import QtQuick.Controls
import Zuvo.Base

// The filled text field: a rounded box without a visible outline; its label
// rests inside the box and floats above the text while the field has focus
// or holds text. Optional icons before and after the text; the hint shows
// only while the label floats over an empty field.
TextField {
    id: field

    property string label: ""
    property string hint: ""
    property string leadingIcon: ""
    property string trailingIcon: ""
    property color trailingIconColor: ZuvoTheme.onSurfaceVariant
    readonly property bool labelFloats: activeFocus || text.length > 0

    leftPadding: leadingIcon.length > 0 ? 52 : 16
    rightPadding: trailingIcon.length > 0 ? 48 : 16
    topPadding: label.length > 0 ? 27 : 14
    bottomPadding: label.length > 0 ? 7 : 14
    implicitHeight: Math.max(label.length > 0 ? 56 : 48, contentHeight + topPadding + bottomPadding)
    selectByMouse: true
    font.pixelSize: 15 * ZuvoTheme.fontScale
    color: ZuvoTheme.onSurface
    selectionColor: Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g, ZuvoTheme.primary.b, 0.4)
    selectedTextColor: ZuvoTheme.onSurface
    placeholderText: (label.length === 0 || activeFocus) ? hint : ""
    placeholderTextColor: ZuvoTheme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: 12
        color: ZuvoTheme.surfaceContainerHighest

        ZuvoIcon {
            objectName: "fieldLeadingIcon"
            visible: field.leadingIcon.length > 0
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            name: field.leadingIcon
            color: field.activeFocus ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
        }
        ZuvoIcon {
            objectName: "fieldTrailingIcon"
            visible: field.trailingIcon.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            name: field.trailingIcon
            color: field.trailingIconColor
        }
        Label {
            objectName: "fieldLabel"
            visible: field.label.length > 0
            x: field.leftPadding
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
