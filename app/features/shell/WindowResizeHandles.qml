import QtQuick
import Zuvo

// Thin grips along the edges and corners of the frameless window that start
// a system resize; none while the window is maximised.
Item {
    id: handles

    readonly property int edge: 4
    readonly property int corner: 8

    WindowControl {
        id: control
        window: handles.Window.window
    }

    component Grip: MouseArea {
        property int edges: 0
        enabled: !control.maximized
        acceptedButtons: Qt.LeftButton
        onPressed: control.startResize(edges)
    }

    Grip { x: handles.corner; y: 0; width: parent.width - 2 * handles.corner; height: handles.edge; edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor }
    Grip { x: handles.corner; y: parent.height - handles.edge; width: parent.width - 2 * handles.corner; height: handles.edge; edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor }
    Grip { x: 0; y: handles.corner; width: handles.edge; height: parent.height - 2 * handles.corner; edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor }
    Grip { x: parent.width - handles.edge; y: handles.corner; width: handles.edge; height: parent.height - 2 * handles.corner; edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor }
    Grip { x: 0; y: 0; width: handles.corner; height: handles.corner; edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor }
    Grip { x: parent.width - handles.corner; y: 0; width: handles.corner; height: handles.corner; edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor }
    Grip { x: 0; y: parent.height - handles.corner; width: handles.corner; height: handles.corner; edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor }
    Grip { x: parent.width - handles.corner; y: parent.height - handles.corner; width: handles.corner; height: handles.corner; edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor }
}
