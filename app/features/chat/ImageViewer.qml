import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo

// A picture on a black page over the whole view: zoom with the wheel or a
// pinch (0.8 to 5 times), pan by dragging, a double tap zooms to 2.5 times
// around the tapped point and back. A tap where the zoomed-out picture
// leaves its area uncovered, the back button or Escape close it; "另存为"
// saves the server's copy.
Popup {
    id: viewer
    objectName: "imageViewer"

    required property var session
    required property string url
    required property string filename
    readonly property alias viewerState: viewerState

    parent: Overlays.dialogParent ? Overlays.dialogParent : (Overlay.overlay as Item)
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape

    ImageViewerState {
        id: viewerState
        session: viewer.session
        areaSize: Qt.size(area.width, area.height)
    }

    // Taps and the wheel on the black page do nothing, also to the chat
    // below it.
    background: Rectangle {
        color: "black"

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (event) => event.accepted = true
        }
    }

    contentItem: Item {
        Item {
            id: body
            anchors.fill: parent
            anchors.topMargin: bar.height
            clip: true

            Item {
                id: area
                objectName: "zoomArea"
                // The picture at its normal size: scaled down to fit the page.
                readonly property real fit: picture.status === Image.Ready
                    ? Math.min(1, body.width / picture.implicitWidth,
                               body.height / picture.implicitHeight) : 0
                anchors.centerIn: parent
                width: Math.round(picture.implicitWidth * fit)
                height: Math.round(picture.implicitHeight * fit)

                CachedImage {
                    id: picture
                    objectName: "viewerPicture"
                    width: area.width
                    height: area.height
                    url: viewer.url
                    sourceSize.width: 2048
                    sourceSize.height: 0
                    smooth: true
                    transform: Matrix4x4 {
                        matrix: Qt.matrix4x4(viewerState.zoom, 0, 0, viewerState.pan.x,
                                             0, viewerState.zoom, 0, viewerState.pan.y,
                                             0, 0, 1, 0,
                                             0, 0, 0, 1)
                    }
                }

                TapHandler {
                    // The tap is ours alone, not the chat's below.
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: (point) => {
                        if (tapCount !== 1)
                            return;
                        viewerState.recordTap(point.position);
                        if (!viewerState.covers(point.position))
                            viewer.close();
                    }
                    onDoubleTapped: viewerState.doubleTap()
                }
                WheelHandler {
                    id: wheel
                    onWheel: (event) => viewerState.zoomAt(Math.pow(1.002, event.angleDelta.y),
                                                           wheel.point.position)
                }
                PinchHandler {
                    id: pinch
                    target: null
                    property real lastScale: 1
                    onActiveChanged: lastScale = 1
                    onActiveScaleChanged: {
                        viewerState.zoomAt(activeScale / lastScale, centroid.position);
                        lastScale = activeScale;
                    }
                }
                DragHandler {
                    target: null
                    property point last: Qt.point(0, 0)
                    onActiveChanged: last = Qt.point(0, 0)
                    onTranslationChanged: {
                        viewerState.panBy(Qt.point(translation.x - last.x, translation.y - last.y));
                        last = translation;
                    }
                }
            }
        }

        Rectangle {
            id: bar
            width: parent.width
            height: 56
            color: "black"

            ToolButton {
                objectName: "viewerBack"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                onClicked: viewer.close()
                contentItem: ZuvoIcon {
                    implicitWidth: 24
                    implicitHeight: 24
                    name: "arrow_back"
                    color: "white"
                }
            }
            ToolButton {
                objectName: "viewerSave"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                enabled: !viewerState.saving
                onClicked: viewerState.save(viewer.url, viewer.filename)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "另存为"
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24

                    ZuvoIcon {
                        anchors.fill: parent
                        visible: !viewerState.saving
                        name: "download"
                        color: "white"
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: viewerState.saving
                        running: visible
                        Material.accent: "white"
                    }
                }
            }
        }
    }
}
