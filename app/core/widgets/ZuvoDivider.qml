import QtQuick
import Zuvo.Base

// A divider line: one logical pixel in the theme's divider colour.
Rectangle {
    implicitWidth: 1
    implicitHeight: 1
    color: ZuvoTheme.divider
}
