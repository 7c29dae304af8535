import QtQuick
import QtQuick.Controls
import Zuvo

// The full-width "邀请成员" button under the space's name.
Rectangle {
    id: button
    objectName: "inviteButton"

    signal tapped()

    implicitHeight: 32
    radius: 8
    color: hover.hovered ? ZuvoTheme.surfaceContainerHighest : ZuvoTheme.surfaceContainerLow
    border.width: 1
    border.color: ZuvoTheme.outlineVariant
    Behavior on color { ColorAnimation { duration: 120 } }

    Row {
        anchors.centerIn: parent
        spacing: 6

        ZuvoIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            name: "person_add"
            color: hover.hovered ? ZuvoTheme.onSurface : ZuvoTheme.onSurfaceVariant
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "邀请成员"
            color: hover.hovered ? ZuvoTheme.onSurface : ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12 * ZuvoTheme.fontScale
            font.weight: Font.DemiBold
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: button.tapped()
    }
}
