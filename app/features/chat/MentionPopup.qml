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

    ListView {
        id: options
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        model: popup.composer.mentions

        delegate: ItemDelegate {
            required property int index
            required property string name
            required property bool special

            width: ListView.view.width
            height: 40
            onClicked: popup.composer.applyMention(index, popup.caret)
            contentItem: RowLayout {
                spacing: 10

                ZuvoIcon {
                    implicitWidth: 22
                    implicitHeight: 22
                    name: special ? "group" : "person"
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    Layout.fillWidth: true
                    text: "@" + name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurface
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                }
            }
        }
    }
}
