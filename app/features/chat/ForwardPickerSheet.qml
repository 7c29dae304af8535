import QtQuick
import QtQuick.Controls
import Zuvo

// Picks the channel a message is forwarded to: every channel but the open
// one, narrowed by the search field. Closes with the chosen channel's id.
IosSheet {
    id: sheet
    objectName: "forwardPicker"

    required property AppState session
    required property string openChannelId

    heightRatio: 0.7

    ForwardTargetsModel {
        id: targets
        session: sheet.session
        excludedChannelId: sheet.openChannelId
    }

    IosSearchBar {
        id: search
        objectName: "forwardSearch"
        x: 16
        y: 4
        width: parent.width - 32
        hint: "搜索频道"
        clearable: true
        onTextChanged: targets.search = text
    }

    PickList {
        objectName: "forwardTargets"
        anchors.top: search.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: targets
        onPicked: channelId => sheet.done(channelId)

        delegate: IosPressable {
            id: row
            required property string channelId
            required property string name
            required property string spaceName
            required property string icon
            required property bool inSpace

            objectName: "forwardTarget_" + channelId
            width: ListView.view.width
            height: inSpace ? 60 : 52
            onTapped: (ListView.view as PickList).picked(channelId)

            ZuvoIcon {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                name: row.icon
                color: ZuvoTheme.onSurfaceVariant
            }
            Column {
                x: 56
                width: parent.width - 72
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Label {
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Label {
                    visible: row.inSpace
                    width: parent.width
                    text: row.spaceName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }
}
