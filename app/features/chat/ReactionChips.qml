import QtQuick
import QtQuick.Controls
import Zuvo

// The reactions under a message: each emoji with its count, tinted when the
// signed-in user is among those who reacted. A tap on one is reported
// through this flow, as ids of the row do not reach into the Repeater's
// delegate.
Flow {
    id: chips

    // Maps of emoji, count and mine.
    required property var reactions

    signal reactionTapped(string emoji)

    spacing: 6

    Repeater {
        model: chips.reactions

        Rectangle {
            id: reaction
            required property var modelData

            objectName: "reaction_" + modelData.emoji
            width: chip.implicitWidth + 16
            height: Math.max(24, chip.implicitHeight + 6)
            radius: height / 2
            color: modelData.mine ? Qt.rgba(ZuvoTheme.primary.r, ZuvoTheme.primary.g,
                                            ZuvoTheme.primary.b, 0.14)
                                  : ZuvoTheme.surfaceContainerHigh
            border.color: modelData.mine ? ZuvoTheme.primary : "transparent"

            Label {
                id: chip
                anchors.centerIn: parent
                text: reaction.modelData.emoji + " " + reaction.modelData.count
                textFormat: Text.PlainText
                color: reaction.modelData.mine ? ZuvoTheme.primary
                                               : ZuvoTheme.onSurfaceVariant
                font.pixelSize: 12 * ZuvoTheme.fontScale
                font.weight: reaction.modelData.mine ? Font.DemiBold : Font.Normal
            }
            TapHandler {
                onTapped: (reaction.parent as ReactionChips).reactionTapped(reaction.modelData.emoji)
            }
        }
    }
}
