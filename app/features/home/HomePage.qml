import QtQuick
import QtQuick.Controls
import Zuvo

// The signed-in home screen. Until the first Ready snapshot it shows a
// centred progress indicator; the home screen's own views replace the
// placeholder that follows.
ZuvoPage {
    id: page
    objectName: "homePage"

    // The signed-in session scope.
    required property AppState session

    HomePageState {
        id: homeState
        objectName: "homePageState"
        session: page.session
    }

    BusyIndicator {
        objectName: "homeProgress"
        anchors.centerIn: parent
        visible: !homeState.ready
        running: visible
    }
    Item {
        objectName: "homePlaceholder"
        anchors.fill: parent
        visible: homeState.ready
    }

    Component.onCompleted: homeState.watchFirstFrame(page)
}
