import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "编辑资料": a new avatar and user name. The avatar uploads when chosen
// and becomes the user's when the sheet is saved.
IosSheet {
    id: sheet
    objectName: "profileEditSheet"

    required property AppState session
    required property ProfileTabState profile

    ProfileEditState {
        id: edit
        objectName: "profileEditState"
        session: sheet.session
        onSaved: {
            SnackBar.show("资料已保存")
            sheet.done(true)
        }
        onNotice: text => SnackBar.show(text)
        onPasswordRequested: passwordDialog.createObject(sheet)
    }

    Component {
        id: passwordDialog
        ZuvoDialog {
            id: dialog
            title: "验证当前密码"
            Component.onCompleted: open()
            onFinished: result => {
                if (result === undefined)
                    edit.cancelPassword()
                else
                    edit.providePassword(result)
                dialog.destroy()
            }
            ZuvoTextField {
                id: passwordField
                objectName: "currentPassword"
                width: parent.width
                label: "账号密码"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Component.onCompleted: forceActiveFocus()
            }
            actions: [
                ZuvoTextButton {
                    text: "取消"
                    onClicked: dialog.done(undefined)
                },
                ZuvoFilledButton {
                    objectName: "confirmPassword"
                    text: "确认"
                    onClicked: dialog.done(passwordField.text)
                }
            ]
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Label {
            text: "编辑资料"
            color: ZuvoTheme.onSurface
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.weight: 700
        }
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 84
            implicitHeight: 84

            PresenceAvatar {
                anchors.centerIn: parent
                visible: String(edit.localPicture).length === 0
                session: sheet.session
                userId: sheet.profile.userId
                username: sheet.profile.username
                avatarId: edit.uploadedAvatarId.length > 0 ? edit.uploadedAvatarId : sheet.profile.avatarId
                presenceColor: sheet.profile.presenceColor
                radius: 40
            }
            Rectangle {
                anchors.centerIn: parent
                visible: String(edit.localPicture).length > 0
                width: 80
                height: 80
                radius: 40
                color: "white"
                clip: true

                Image {
                    anchors.fill: parent
                    source: edit.localPicture
                    sourceSize.width: 160
                    sourceSize.height: 160
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            Rectangle {
                anchors.centerIn: parent
                visible: edit.uploading
                width: 80
                height: 80
                radius: 40
                color: Qt.rgba(0, 0, 0, 0.45)

                BusyIndicator {
                    anchors.centerIn: parent
                    running: parent.visible
                    implicitWidth: 28
                    implicitHeight: 28
                }
            }
        }
        ZuvoTextButton {
            objectName: "changeAvatar"
            Layout.alignment: Qt.AlignHCenter
            text: "更换头像"
            iconName: "image"
            enabled: !edit.saving && !edit.uploading
            onClicked: edit.changeAvatar()
        }
        ZuvoTextField {
            id: usernameField
            objectName: "usernameField"
            Layout.fillWidth: true
            label: "用户名"
            hint: "输入新的用户名"
            maximumLength: 32
            text: sheet.profile.username
        }
        Rectangle {
            objectName: "profileEditError"
            Layout.fillWidth: true
            visible: edit.errorText.length > 0
            implicitHeight: errorRow.implicitHeight + 20
            radius: 10
            color: Qt.alpha(ZuvoTheme.error, 0.12)

            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                ZuvoIcon {
                    implicitWidth: 18
                    implicitHeight: 18
                    name: "error"
                    color: ZuvoTheme.error
                }
                Label {
                    Layout.fillWidth: true
                    text: edit.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZuvoTheme.error
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                }
            }
        }
        ZuvoFilledButton {
            objectName: "saveProfile"
            Layout.fillWidth: true
            text: edit.uploading ? "头像上传中…" : (edit.saving ? "保存中…" : "保存")
            enabled: !edit.saving && !edit.uploading
            onClicked: edit.save(usernameField.text)
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
