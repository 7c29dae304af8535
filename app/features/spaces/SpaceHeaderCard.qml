import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// The space's banner card, 86 px high: the banner (or a golden gradient),
// the name, the channel count and a "去看看" pill.
Rectangle {
    id: card
    objectName: "spaceHeaderCard"

    required property string name
    required property int channelCount
    required property string bannerUrl
    signal tapped()

    implicitHeight: 86
    radius: 14
    clip: true
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#FFFFCC00" }
        GradientStop { position: 1; color: "#FFB8860B" }
    }

    CachedImage {
        anchors.fill: parent
        visible: card.bannerUrl.length > 0
        url: card.bannerUrl
        sourceSize.width: 1280
        sourceSize.height: 640
        fillMode: Image.PreserveAspectCrop
        // Clipping keeps square corners; the mask rounds them.
        layer.enabled: visible
        // The effect is made in this file's context, so the mask's id resolves
        // in it; qmllint 6.4 flags the read, hence "qmllint disable
        // unqualified" on that line.
        layer.effect: OpacityMask {
            maskSource: shape // qmllint disable unqualified
        }
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: card.radius
        visible: false
    }
    Rectangle {
        x: card.width - 80
        y: -30
        width: 110
        height: 110
        radius: 55
        color: Qt.rgba(0, 0, 0, 0.10)
    }
    Rectangle {
        x: card.width - 150
        y: 40
        width: 90
        height: 90
        radius: 45
        color: Qt.rgba(0, 0, 0, 0.07)
    }
    Column {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 110
        Label {
            width: parent.width
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.bold: true
            color: "black"
        }
        Label {
            textFormat: Text.PlainText
            text: card.channelCount + " 个频道"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: Qt.rgba(0, 0, 0, 0.7)
        }
    }
    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        width: go.implicitWidth + 20
        height: 24
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.75)
        Label {
            id: go
            anchors.centerIn: parent
            text: "去看看"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: "white"
        }
    }
    TapHandler {
        onTapped: card.tapped()
    }
}
