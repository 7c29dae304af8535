import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo.Base

// A compact rounded search field. Every edit emits changed(text) with the
// whole text; Enter emits submitted(text). With `clearable` a clear button
// shows while there is text; it empties the field and emits changed("").
Rectangle {
    id: bar

    property string hint: ""
    property bool clearable: false
    property bool autofocus: false
    property alias text: field.text
    readonly property alias field: field
    signal changed(string text)
    signal submitted(string text)

    implicitWidth: 240
    implicitHeight: 36
    radius: 10
    color: ZuvoTheme.dark ? "#2C2C2E" : "#EFEFF4"

    ZuvoIcon {
        id: searchIcon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        name: "search"
        color: ZuvoTheme.onSurfaceVariant
    }

    TextField {
        id: field
        objectName: "searchField"
        anchors.left: searchIcon.right
        anchors.right: clearButton.visible ? clearButton.left : parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        background: null
        selectByMouse: true
        focus: bar.autofocus
        font.pixelSize: 15 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurface
        placeholderText: bar.hint
        placeholderTextColor: ZuvoTheme.onSurfaceVariant
        Material.accent: ZuvoTheme.primary
        EnterKey.type: Qt.EnterKeySearch
        onTextEdited: bar.changed(text)
        onAccepted: bar.submitted(text)
        Component.onCompleted: {
            if (bar.autofocus)
                forceActiveFocus()
        }
    }

    ZuvoIcon {
        id: clearButton
        objectName: "searchClearButton"
        visible: bar.clearable && field.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        name: "cancel"
        color: ZuvoTheme.onSurfaceVariant

        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            onClicked: {
                field.clear()
                bar.changed("")
            }
        }
    }
}
