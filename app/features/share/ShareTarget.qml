import QtQuick
import QtQuick.Controls
import Zuvo

// One target of the share sheet: a coloured circle with its icon, the
// label and, for social apps, a status line. Tapping it anywhere chooses it.
AbstractButton {
    id: target

    property string actionName
    property string label
    property string iconName
    property color circleColor: ZuvoTheme.surfaceContainerHighest
    property color iconColor: ZuvoTheme.onSurface
    property string status: ""

    objectName: "share-" + actionName
    width: 86
    implicitHeight: column.implicitHeight + 16
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: ZuvoTheme.onSurface
        opacity: target.pressed ? 0.10 : (target.hovered ? 0.05 : 0)
    }

    contentItem: Item {
        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            spacing: 6

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 52
                height: 52
                radius: 26
                color: target.circleColor
                // A thin ring keeps a dark app colour apart from a dark sheet.
                border.width: 1
                border.color: Qt.alpha(ZuvoTheme.onSurface, ZuvoTheme.dark ? 0.28 : 0.08)

                ZuvoIcon {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    name: target.iconName
                    color: target.iconColor
                }
            }
            Label {
                width: target.width - 8
                horizontalAlignment: Text.AlignHCenter
                text: target.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "shareStatus"
                visible: target.status.length > 0
                width: target.width - 8
                horizontalAlignment: Text.AlignHCenter
                text: target.status
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
