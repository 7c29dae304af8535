import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "ZUVO 账号授权": another application asks to sign its user in with this
// account; approve or cancel, then the user is handed back to it.
ZuvoPage {
    id: page
    objectName: "connectedLoginPage"

    required property AppState session
    required property string requestId

    barTitle: "ZUVO 账号授权"

    ConnectedLoginPageState {
        id: loginState
        objectName: "connectedLoginState"
        session: page.session
        requestId: page.requestId
        onFinished: page.StackView.view.pop()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: loginState.phase === ConnectedLoginPageState.Fetching
        running: visible
    }

    Label {
        objectName: "connectedLoginExpired"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: loginState.phase === ConnectedLoginPageState.Expired
        text: "授权请求已失效，请回到原应用重新发起。"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 15 * ZuvoTheme.fontScale
    }

    ColumnLayout {
        objectName: "connectedLoginContent"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: loginState.phase === ConnectedLoginPageState.Shown
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "登录 " + loginState.appName
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZuvoTheme.onSurface
            font.pixelSize: 24 * ZuvoTheme.fontScale
        }
        Label {
            Layout.fillWidth: true
            text: "使用 ZUVO 账号 " + loginState.username + " 登录。应用将获得用于识别你的账号标识。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZuvoTheme.onSurface
            font.pixelSize: 14 * ZuvoTheme.fontScale
        }
        Label {
            objectName: "connectedLoginPhoneNotice"
            Layout.fillWidth: true
            visible: loginState.requestPhone
            text: "同意后，ZUVO 会向该应用提供可用的已验证手机号，用于登录、关联已有账号或注册。"
            wrapMode: Text.Wrap
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 14 * ZuvoTheme.fontScale
        }
        Label {
            objectName: "connectedLoginError"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: loginState.errorText.length > 0
            text: loginState.errorText
            wrapMode: Text.Wrap
            color: ZuvoTheme.error
            font.pixelSize: 14 * ZuvoTheme.fontScale
        }
        ZuvoFilledButton {
            objectName: "connectedLoginApprove"
            Layout.fillWidth: true
            text: loginState.decided ? "返回原应用" : "确认授权"
            enabled: !loginState.deciding
            onClicked: loginState.approve()
        }
        ZuvoTextButton {
            objectName: "connectedLoginCancel"
            Layout.fillWidth: true
            visible: !loginState.decided
            text: "取消"
            enabled: !loginState.deciding
            onClicked: loginState.cancel()
        }
    }
}
