import QtQuick
import Zuvo

// The channel's override targets under the preview card. The card and the
// tiles reach the page's state through the list, as ids of the page do not
// reach into its delegates.
ListView {
    required property ChannelPermissionsState editor

    // The preview card's member button was tapped.
    signal previewMemberRequested()

    model: editor.targets
}
