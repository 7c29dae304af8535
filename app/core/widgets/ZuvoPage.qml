import QtQuick
import QtQuick.Controls
import Zuvo.Base

// A page of the navigator on the surface colour; with a title it has an app
// bar whose back button pops the page.
Page {
    id: page

    property string barTitle: ""

    padding: 0
    background: Rectangle {
        color: ZuvoTheme.surface
    }
    header: ZuvoAppBar {
        visible: page.barTitle.length > 0
        height: visible ? implicitHeight : 0
        title: page.barTitle
        canGoBack: page.StackView.index > 0
        onBackRequested: page.StackView.view.pop()
    }
}
