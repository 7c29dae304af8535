#pragma once

#include <QByteArray>

namespace zuvo::testing {

// A window like the root view's content: a navigator opening on the page
// at `page`, the dialog layer and the notices. A plain Window: Qt 6.4's
// ApplicationWindow crashes when it goes while one of its items has focus.
inline const QByteArray walletSceneWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
Window {
    id: window
    width: 480; height: 860; visible: true
    required property var session
    required property url page
    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
    }
    Item { id: dialogLayer; anchors.fill: parent }
    SnackBarHost { anchors.fill: parent }
    Component.onCompleted: {
        Overlays.dialogParent = dialogLayer
        navigator.push(window.page, { session: window.session })
    }
}
)";

} // namespace zuvo::testing
