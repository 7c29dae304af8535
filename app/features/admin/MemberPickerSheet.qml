import QtQuick
import QtQuick.Controls
import Zuvo

// A bottom sheet listing members (a MemberChoiceModel) under a title; closes
// with the tapped row's user id ("" for a leading "all" row).
IosSheet {
    id: sheet

    required property string title
    required property var members

    Label {
        id: heading
        textFormat: Text.PlainText
        x: 20
        y: 8
        text: sheet.title
        font.bold: true
        font.pixelSize: 17 * ZuvoTheme.fontScale
        color: ZuvoTheme.onSurface
    }
    PickList {
        anchors.top: heading.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: sheet.members
        onPicked: userId => sheet.done(userId)
        delegate: ItemDelegate {
            id: member
            required property string label
            required property string userId
            required property bool chosen
            objectName: "memberPick_" + userId
            width: ListView.view.width
            height: 48
            onClicked: (ListView.view as PickList).picked(userId)
            background: Rectangle {
                color: ZuvoTheme.onSurface
                opacity: member.pressed ? 0.08 : 0
            }
            contentItem: Item {
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.right: tick.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: member.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                ZuvoIcon {
                    id: tick
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: "check"
                    visible: member.chosen
                    color: ZuvoTheme.primary
                }
            }
        }
    }
}
