import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// The pictures of a message (the first four, each fitted into its box with
// rounded corners) in a row that wraps. A picture this device sent shows
// from its file; a tap opens the server's copy in the viewer.
Flow {
    id: grid
    objectName: "pictureGrid"

    required property var session
    // [{id, filename, localUrl, boxWidth, boxHeight, decodeWidth}]
    property var pictures: []

    visible: pictures.length > 0
    spacing: 4

    function openViewer(url, filename) {
        (viewer.createObject(grid, { session: grid.session, url: url, filename: filename })
         as ImageViewer).open()
    }

    Repeater {
        model: grid.pictures

        Item {
            id: cell

            required property var modelData
            required property int index
            // The grid, which ids of the file do not reach inside the delegate.
            readonly property PictureGrid owner: parent as PictureGrid
            readonly property string remoteUrl: owner.session
                ? owner.session.instanceConfig.fileUrl("attachments", modelData.id) : ""
            readonly property bool local: modelData.localUrl.length > 0
            readonly property bool ready: picture.status === Image.Ready
            readonly property bool failed: picture.status === Image.Error
            // Shown at its own shape, scaled down to fit the box.
            readonly property real scale: ready ? Math.min(1, modelData.boxWidth / picture.implicitWidth,
                                                           modelData.boxHeight / picture.implicitHeight)
                                                : 1

            objectName: "picture_" + index
            width: ready ? Math.round(picture.implicitWidth * scale)
                         : failed && !local ? failedText.implicitWidth + 24 : 120
            height: ready ? Math.round(picture.implicitHeight * scale)
                          : failed && !local ? 40 : 120

            Rectangle {
                anchors.fill: parent
                visible: !cell.ready
                radius: 8
                color: ZuvoTheme.surfaceContainerHigh
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: picture.status === Image.Loading
                running: visible
            }
            ZuvoIcon {
                objectName: "brokenPicture"
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: cell.failed && cell.local
                name: "broken_image"
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                id: failedText
                anchors.centerIn: parent
                visible: cell.failed && !cell.local
                text: "图片加载失败"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }

            CachedImage {
                id: picture
                anchors.fill: parent
                visible: cell.ready
                url: cell.local ? cell.modelData.localUrl : cell.remoteUrl
                sourceSize: Qt.size(cell.modelData.decodeWidth, 0)
                fillMode: Image.PreserveAspectCrop
                // The software renderer runs no shader effects: square
                // corners there rather than no picture.
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                // The effect is made in this delegate's context, where the id
                // is known; qmllint 6.4 does not follow ids into it.
                layer.effect: OpacityMask {
                    maskSource: corners // qmllint disable unqualified
                }
            }
            // The rounded shape the picture is cut to.
            Rectangle {
                id: corners
                anchors.fill: parent
                radius: 8
                visible: false
            }

            TapHandler {
                onTapped: cell.owner.openViewer(cell.remoteUrl, cell.modelData.filename)
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    Component {
        id: viewer
        ImageViewer {
            onClosed: destroy()
        }
    }
}
