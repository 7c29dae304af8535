import QtQuick
import QtQuick.Controls
import Zuvo

// A list of found messages. The rows reach the session, and report the
// tapped message, through the list itself: ids of the file that holds the
// list do not reach into its delegates.
ListView {
    required property var session

    // A row was tapped.
    signal picked(string messageId)

    clip: true
    ScrollBar.vertical: ZuvoScrollBar {}
}
