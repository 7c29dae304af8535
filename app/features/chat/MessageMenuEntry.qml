import QtQuick
import Zuvo

// An entry of a message's action menu, with the action it stands for.
IosContextAction {
    property string action: ""
}
