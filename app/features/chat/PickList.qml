import QtQuick

// A list whose rows report a choice through the list itself, since ids of
// the file that holds the list do not reach into its delegates. A row calls
// (ListView.view as PickList).picked(value); a list of ticks reads chosen.
ListView {
    // What the rows stand for that is chosen now, for rows that show a tick.
    property var chosen: []

    // A row was chosen; value is what that row stands for.
    signal picked(var value)
}
