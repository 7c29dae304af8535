import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The people and words that can follow the "@" being typed.
Rectangle {
    id: popup
    objectName: "mentionPopup"

    required property ChatComposer composer
    required property int caret
    readonly property alias count: options.count

    implicitHeight: Math.min(options.contentHeight, 260) + 8
    radius: 12
    color: ZuvoTheme.surfaceContainer
    border.color: ZuvoTheme.outlineVariant

    PickList {
        id: options
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        model: popup.composer.mentions
        onPicked: row => popup.composer.applyMention(row, popup.caret)

        delegate: ItemDelegate {
            id: option
            required property int index
            required property string name
            required property bool special

            objectName: "mentionOption"
            width: ListView.view.width
            height: 40
            onClicked: (ListView.view as PickList).picked(index)
            contentItem: RowLayout {
                spacing: 10

                ZuvoIcon {
                    implicitWidth: 22
                    implicitHeight: 22
                    name: option.special ? "group" : "person"
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    Layout.fillWidth: true
                    text: "@" + option.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurface
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                }
            }
        }
    }
}
