import QtQuick
import QtQuick.Controls
import Zuvo

// "支付宝扫码支付": the order's payment code, its amount and coins, and the
// wait for the payment. Closes with true once paid; "关闭" closes it with
// false. A tap outside does not close it.
ZuvoDialog {
    id: dialog
    objectName: "alipayQrDialog"

    required property string qrCode
    required property real amountCents
    required property real coins
    required property RechargeWatch watch

    title: "支付宝扫码支付"
    dismissible: false

    Connections {
        target: dialog.watch
        function onPaid() {
            dialog.done(true)
        }
    }

    Rectangle {
        objectName: "alipayQrFrame"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 224
        height: 224
        radius: 8
        color: "white"

        QrCodeItem {
            objectName: "alipayQrCode"
            x: 12
            y: 12
            width: 200
            height: 200
            text: dialog.qrCode
            color: "black"
        }
    }
    Label {
        objectName: "alipayQrAmount"
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: WalletTexts.yuan(dialog.amountCents) + " · " + dialog.coins + " Nelu币"
        font.pixelSize: 16 * ZuvoTheme.fontScale
        font.weight: Font.Medium
        color: ZuvoTheme.onSurface
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: dialog.watch.message.length === 0
        spacing: 8

        BusyIndicator {
            width: 20
            height: 20
            running: parent.visible
        }
        Label {
            objectName: "alipayQrWaiting"
            anchors.verticalCenter: parent.verticalCenter
            text: "等待支付，成功后自动到账"
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
    }
    Label {
        objectName: "alipayQrMessage"
        textFormat: Text.PlainText
        width: parent.width
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: dialog.watch.message
        font.pixelSize: 13 * ZuvoTheme.fontScale
        color: ZuvoTheme.error
    }

    actions: [
        ZuvoTextButton {
            objectName: "alipayQrClose"
            text: "关闭"
            onClicked: dialog.done(false)
        }
    ]
}
