import QtQuick
import QtQuick.Controls
import Zuvo

// A user's profile: avatar, name, discriminator, presence, status and id,
// and for anyone but the signed-in user the block (or unblock) and report
// actions.
IosSheet {
    id: sheet

    required property var session
    required property string userId

    UserProfileSheetState {
        id: profile
        objectName: "profileState"
        session: sheet.session
        userId: sheet.userId
        onCloseRequested: sheet.done(undefined)
    }

    BusyIndicator {
        objectName: "profileProgress"
        anchors.centerIn: parent
        visible: !profile.loaded
        running: visible
    }

    Flickable {
        anchors.fill: parent
        visible: profile.loaded
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            x: 24
            width: parent.width - 48
            topPadding: 12
            bottomPadding: 24
            spacing: 10

            UserAvatar {
                objectName: "profileAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                session: sheet.session
                userId: sheet.userId
                username: profile.loaded ? profile.user.username : ""
                avatarId: profile.loaded ? profile.user.avatarId : ""
                radius: 36
            }
            Label {
                objectName: "profileName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: profile.loaded ? profile.user.username : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 20 * ZuvoTheme.fontScale
                font.weight: Font.Bold
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "profileDiscriminator"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: profile.loaded && profile.user.discriminator.length > 0
                text: profile.loaded ? "#" + profile.user.discriminator : ""
                textFormat: Text.PlainText
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6

                Rectangle {
                    objectName: "profilePresenceDot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: AvatarLook.presenceColor(profile.user, ZuvoTheme.outline)
                }
                Label {
                    objectName: "profilePresence"
                    textFormat: Text.PlainText
                    text: profile.presenceLabel
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
            Label {
                objectName: "profileStatus"
                width: parent.width
                visible: profile.loaded && profile.user.statusText.length > 0
                horizontalAlignment: Text.AlignHCenter
                text: profile.loaded ? profile.user.statusText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            AbstractButton {
                id: idChip
                objectName: "profileIdChip"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, idText.implicitWidth + 22 + 24)
                height: 32
                onClicked: profile.copyId()
                background: Rectangle {
                    radius: 8
                    color: ZuvoTheme.surfaceContainerHigh
                    opacity: idChip.pressed ? 0.7 : 1
                }
                contentItem: Item {
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6

                        Label {
                            id: idText
                            anchors.verticalCenter: parent.verticalCenter
                            width: idChip.width - 24 - 22
                            text: sheet.userId
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: "monospace"
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                        ZuvoIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            name: "content_copy"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 8
                visible: !profile.isSelf
            }
            ZuvoOutlinedButton {
                objectName: "profileBlock"
                width: parent.width
                visible: !profile.isSelf
                enabled: !profile.busy
                foregroundColor: ZuvoTheme.error
                outlineColor: ZuvoTheme.error
                iconName: profile.blocked ? "lock_open" : "block"
                text: profile.blocked ? "解除屏蔽" : "屏蔽该用户"
                onClicked: profile.blocked ? profile.unblock() : profile.block(sheet.contentItem)
            }
            ZuvoTextButton {
                objectName: "profileReport"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !profile.isSelf
                foregroundColor: ZuvoTheme.onSurfaceVariant
                iconName: "outlined_flag"
                text: "举报该用户"
                onClicked: profile.report(sheet.contentItem)
            }
        }
    }
}
