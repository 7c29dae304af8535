import QtQuick
import QtQuick.Controls
import Zuvo

// A choice chip: tinted with the primary colour when selected.
AbstractButton {
    id: chip

    required property string label
    // A ZuvoIcon name.
    required property string iconName
    required property bool selected
    signal tapped()

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 28
    onClicked: tapped()

    background: Rectangle {
        radius: 18
        color: chip.selected ? Qt.alpha(ZuvoTheme.primary, 0.18) : ZuvoTheme.surfaceContainerHigh
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            ZuvoIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: chip.iconName
                color: chip.selected ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
            }
            Label {
                textFormat: Text.PlainText
                text: chip.label
                font.pixelSize: 14 * ZuvoTheme.fontScale
                font.bold: chip.selected
                color: chip.selected ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
