import QtQuick
import QtQuick.Controls
import Zuvo

// "绑定支付宝收款账号": closes with the trimmed account once it is a mobile
// number or an e-mail address; "取消" closes it with nothing.
ZuvoDialog {
    id: dialog
    objectName: "alipayAccountDialog"

    property bool showInvalid: false

    function save() {
        if (!WalletTexts.isAlipayAccount(account.text)) {
            showInvalid = true
            return
        }
        dialog.done(account.text.trim())
    }

    title: "绑定支付宝收款账号"

    ZuvoTextField {
        id: account
        objectName: "alipayAccountField"
        width: parent.width
        label: "支付宝绑定的手机号或邮箱"
        maximumLength: 128
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        focus: true
        onTextChanged: dialog.showInvalid = false
        onAccepted: dialog.save()
    }
    Item {
        width: parent.width
        height: Math.max(invalid.implicitHeight, counter.implicitHeight)

        Label {
            id: invalid
            objectName: "alipayAccountInvalid"
            visible: dialog.showInvalid
            text: "请输入有效的手机号或邮箱"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.error
        }
        Label {
            id: counter
            textFormat: Text.PlainText
            anchors.right: parent.right
            text: account.length + "/128"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
    }

    actions: [
        ZuvoTextButton {
            objectName: "alipayAccountCancel"
            text: "取消"
            onClicked: dialog.done(undefined)
        },
        ZuvoFilledButton {
            objectName: "alipayAccountSave"
            text: "保存"
            onClicked: dialog.save()
        }
    ]
}
