import QtQuick
import QtQuick.Controls
import Zuvo

// Asks before the card goes to a social app. With choices ({label, value};
// the first preselected) it closes with the selected value, without them
// with "true"; undefined when cancelled.
ZuvoDialog {
    id: dialog
    objectName: "shareConsentDialog"

    required property string text
    required property var choices
    required property string confirmText
    property int selected: 0

    Row {
        objectName: "shareScenes"
        visible: dialog.choices.length > 0
        height: 36

        Repeater {
            model: dialog.choices
            // A segment reaches nothing of the dialog: the selection is
            // bound in and its taps come back here.
            onItemAdded: (index, item) => {
                item.chosen = Qt.binding(() => item.index === dialog.selected)
                item.clicked.connect(() => dialog.selected = item.index)
            }

            AbstractButton {
                id: segment
                required property var modelData
                required property int index
                property bool chosen: false
                objectName: "shareScene-" + modelData.value
                width: 112
                height: 36
                checkable: true
                checked: chosen

                background: Rectangle {
                    radius: 8
                    color: segment.chosen ? ZuvoTheme.secondaryContainer : "transparent"
                    border.width: 1
                    border.color: ZuvoTheme.outline
                }
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: segment.modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    color: segment.chosen ? ZuvoTheme.onSecondaryContainer : ZuvoTheme.onSurface
                }
            }
        }
    }

    Flickable {
        width: parent.width
        height: Math.min(consent.implicitHeight, 260)
        contentHeight: consent.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Label {
            id: consent
            objectName: "shareConsentText"
            textFormat: Text.PlainText
            width: parent.width
            text: dialog.text
            wrapMode: Text.Wrap
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
    }

    actions: [
        ZuvoTextButton {
            objectName: "shareCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        },
        ZuvoFilledButton {
            objectName: "shareConsentConfirm"
            text: dialog.confirmText
            onClicked: dialog.done(dialog.choices.length > 0 ? dialog.choices[dialog.selected].value : "true")
        }
    ]
}
