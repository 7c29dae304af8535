import QtQuick
import Zuvo

// The tip sheet's recipient chips, wrapped into rows. A chip reaches the
// sheet's state through its parent, as ids of the sheet do not reach into a
// Repeater's delegate.
Flow {
    required property VoiceTipSheetState tipState
}
