import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "好友": face-to-face friends, then address-book friends. A tapped friend
// goes to `contactOpened`; an address-book row with a number calls it.
Item {
    id: contacts
    objectName: "desktopContactsList"

    required property AppState session

    signal contactOpened(string userId)

    DesktopContactsModel {
        id: contactsModel
        objectName: "desktopContactsModel"
        session: contacts.session
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.leftMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 8
            spacing: 8

            Label {
                Layout.alignment: Qt.AlignBaseline
                text: "好友"
                color: ZuvoTheme.onSurface
                font.pixelSize: 16 * ZuvoTheme.fontScale
                font.bold: true
            }
            Label {
                objectName: "friendCount"
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignBaseline
                text: String(contactsModel.friendCount)
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 13 * ZuvoTheme.fontScale
            }
        }
        ListView {
            id: contactsList
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: contactsList.count > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: contactsModel
            ScrollBar.vertical: ZuvoScrollBar {}

            // The components and delegates of this file are made in its
            // context, so this file's ids resolve in them; qmllint 6.4 flags
            // each such read, hence "qmllint disable unqualified" on those
            // lines.
            delegate: Item {
                id: entry

                required property int kind
                required property string title
                required property string userId
                required property string name
                required property string avatarId
                required property bool online
                required property string phone
                readonly property bool section: kind === DesktopContactsModel.Section
                readonly property bool tappable: kind === DesktopContactsModel.Friend
                                                 || phone.length > 0

                objectName: section ? "" : "contact_" + userId
                width: ListView.view.width
                height: section ? 32 : 56

                Label {
                    textFormat: Text.PlainText
                    visible: entry.section
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    text: entry.title
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    font.bold: true
                }
                Rectangle {
                    visible: !entry.section
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    radius: 10
                    color: hover.hovered && entry.tappable ? Qt.rgba(ZuvoTheme.onSurface.r, ZuvoTheme.onSurface.g, ZuvoTheme.onSurface.b, 0.045)
                                                           : "transparent"
                    Behavior on color { ColorAnimation { duration: 120 } }

                    UserAvatar {
                        id: avatar
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        session: contacts.session // qmllint disable unqualified
                        userId: entry.userId
                        username: entry.name
                        avatarId: entry.avatarId
                        radius: 20
                    }
                    Label {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: mark.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: entry.kind === DesktopContactsModel.Friend ? ZuvoTheme.primary
                                                                          : ZuvoTheme.onSurface
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.weight: entry.kind === DesktopContactsModel.Friend ? Font.DemiBold
                                                                                : Font.Medium
                    }
                    Item {
                        id: mark
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18

                        Rectangle {
                            anchors.centerIn: parent
                            visible: entry.kind === DesktopContactsModel.Friend && entry.online
                            width: 8
                            height: 8
                            radius: 4
                            color: "#3BA55C"
                        }
                        ZuvoIcon {
                            anchors.fill: parent
                            visible: entry.kind === DesktopContactsModel.Contact
                                     && entry.phone.length > 0
                            name: "call"
                            color: ZuvoTheme.primary
                        }
                    }
                }
                HoverHandler {
                    id: hover
                    enabled: !entry.section
                    cursorShape: entry.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
                TapHandler {
                    enabled: entry.tappable
                    onTapped: {
                        if (entry.kind === DesktopContactsModel.Friend)
                            contacts.contactOpened(entry.userId); // qmllint disable unqualified
                        else
                            Qt.openUrlExternally("tel:" + entry.phone);
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !contactsList.visible

            Column {
                anchors.centerIn: parent
                spacing: 10
                ZuvoIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    name: "group"
                    color: ZuvoTheme.onSurfaceVariant
                    opacity: 0.5
                }
                Label {
                    objectName: "noFriends"
                    text: "还没有好友"
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                }
            }
        }
    }
}
