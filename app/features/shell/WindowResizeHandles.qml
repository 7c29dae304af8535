import QtQuick
import Zuvo

// Thin grips along the edges and corners of the frameless window that start
// a system resize; none while the window is maximised.
Item {
    id: handles

    readonly property int edge: 4
    readonly property int corner: 8

    WindowControl {
        id: windowControl
        window: handles.Window.window
    }

    component Grip: MouseArea {
        id: grip
        required property WindowControl control
        property int edges: 0
        enabled: !grip.control.maximized
        acceptedButtons: Qt.LeftButton
        onPressed: grip.control.startResize(grip.edges)
    }

    Grip { control: windowControl; x: handles.corner; y: 0; width: parent.width - 2 * handles.corner; height: handles.edge; edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor }
    Grip { control: windowControl; x: handles.corner; y: parent.height - handles.edge; width: parent.width - 2 * handles.corner; height: handles.edge; edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor }
    Grip { control: windowControl; x: 0; y: handles.corner; width: handles.edge; height: parent.height - 2 * handles.corner; edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor }
    Grip { control: windowControl; x: parent.width - handles.edge; y: handles.corner; width: handles.edge; height: parent.height - 2 * handles.corner; edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor }
    Grip { control: windowControl; x: 0; y: 0; width: handles.corner; height: handles.corner; edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor }
    Grip { control: windowControl; x: parent.width - handles.corner; y: 0; width: handles.corner; height: handles.corner; edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor }
    Grip { control: windowControl; x: 0; y: parent.height - handles.corner; width: handles.corner; height: handles.corner; edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor }
    Grip { control: windowControl; x: parent.width - handles.corner; y: parent.height - handles.corner; width: handles.corner; height: handles.corner; edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor }
}
