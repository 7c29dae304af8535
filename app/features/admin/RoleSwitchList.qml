import QtQuick

// The switches of a role's permissions. Its rows report a switch that was
// thrown, and learn whether they take taps, through the list itself: ids of
// the page do not reach into its delegates.
ListView {
    // While the role is saved the rows take no taps.
    property bool locked: false

    signal switchSet(int bit, bool on)
}
