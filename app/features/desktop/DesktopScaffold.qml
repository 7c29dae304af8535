import QtQuick
import Zuvo

// The desktop workspace of wide windows; a plain page until its own views
// arrive.
ZuvoPage {
    objectName: "desktopScaffold"

    required property AppState session
}
