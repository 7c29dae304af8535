import QtQuick
import QtQuick.Controls
import Zuvo

// "邀请通讯录好友": the address book's contacts, the registered ones marked,
// and SMS invitations for the selected. The desktop has no address book,
// so the page ends at its message with "重试".
ZuvoPage {
    id: page
    objectName: "inviteContactsPage"

    required property var session

    InviteContactsState {
        id: invite
        objectName: "inviteContactsState"
        session: page.session
        onNotice: text => SnackBar.show(text)
        Component.onCompleted: load()
    }

    Item {
        id: head
        width: parent.width
        height: 56
        AbstractButton {
            objectName: "inviteContactsClose"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            onClicked: if (page.StackView.view) page.StackView.view.pop()
            contentItem: Item {
                ZuvoIcon {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "close"
                    color: ZuvoTheme.onSurface
                }
            }
        }
        Label {
            anchors.centerIn: parent
            text: "邀请通讯录好友"
            font.bold: true
            font.pixelSize: 17 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
        ZuvoTextButton {
            objectName: "inviteSelectAll"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: invite.canSelectAll
            text: invite.allSelected ? "取消全选" : "全选"
            onClicked: invite.toggleAll()
        }
    }

    Column {
        id: top
        anchors.top: head.bottom
        width: parent.width
        IosSearchBar {
            objectName: "inviteSearch"
            x: 16
            width: parent.width - 32
            visible: invite.hasContacts
            hint: "搜索联系人"
            onTextChanged: invite.setQuery(text)
        }
        ItemDelegate {
            id: shareRow
            objectName: "inviteShareZuvo"
            width: parent.width
            height: 60
            onClicked: ZuvoShare.show(shareRow, ZuvoShare.application(page.session.instanceConfig))
            background: Rectangle {
                color: shareRow.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08) : "transparent"
            }
            contentItem: Row {
                leftPadding: 8
                spacing: 12
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: Qt.alpha(ZuvoTheme.primary, 0.15)
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: "favorite"
                        color: ZuvoTheme.primary
                    }
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "分享 ZUVO"
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.primary
                }
            }
        }
    }

    Item {
        id: area
        anchors.top: top.bottom
        anchors.bottom: inviteButton.visible ? inviteButton.top : parent.bottom
        width: parent.width

        BusyIndicator {
            objectName: "inviteLoading"
            anchors.centerIn: parent
            visible: invite.loading
            running: visible
        }
        Column {
            objectName: "inviteError"
            anchors.centerIn: parent
            visible: !invite.loading && invite.error.length > 0
            spacing: 8
            ZuvoIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 48
                height: 48
                name: "error"
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                objectName: "inviteErrorText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: invite.error
                textFormat: Text.PlainText
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }
            ZuvoTextButton {
                objectName: "inviteRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "重试"
                onClicked: invite.load()
            }
        }
        Label {
            anchors.centerIn: parent
            visible: !invite.loading && invite.error.length === 0 && invite.listedCount === 0
            text: "没有找到联系人"
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 14 * ZuvoTheme.fontScale
        }
        PickList {
            anchors.fill: parent
            visible: !invite.loading && invite.error.length === 0
            clip: true
            model: invite.contacts
            onPicked: phone => invite.toggle(phone)
            delegate: CheckDelegate {
                id: contact
                required property string name
                required property string phone
                required property string registeredName
                required property bool selected
                objectName: "contact_" + phone
                width: ListView.view.width
                leftPadding: 16
                rightPadding: 16
                checked: selected
                onClicked: (ListView.view as PickList).picked(phone)
                background: Rectangle {
                    color: contact.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08) : "transparent"
                }
                contentItem: Column {
                    Label {
                        text: contact.name
                        textFormat: Text.PlainText
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        text: contact.registeredName.length > 0
                              ? contact.phone + " · 已注册 " + contact.registeredName : contact.phone
                        textFormat: Text.PlainText
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }
        }
    }

    ZuvoFilledButton {
        id: inviteButton
        objectName: "inviteSend"
        x: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: parent.width - 32
        visible: invite.selectedCount > 0
        text: "邀请 " + invite.selectedCount + " 位联系人"
        onClicked: invite.inviteSelected()
    }
}
