import QtQml

// One entry of an IosContextMenu: its label, icon (a ZuvoIcon name) and
// whether it is destructive (drawn in the error colour). The menu closes
// before tap() is emitted.
QtObject {
    property string label: ""
    property string icon: ""
    property bool destructive: false
    signal tap
    // Raised by the menu's row for this action; the menu closes, then emits
    // tap().
    signal chosen(QtObject action)
}
