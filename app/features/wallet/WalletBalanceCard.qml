import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The balances: earnings available in large type, coins, frozen and total
// earnings, and the recharge and withdrawal buttons.
Rectangle {
    id: card

    required property var balance
    signal recharge()
    signal withdraw()

    implicitHeight: content.implicitHeight + 40
    radius: 20
    color: ZuvoTheme.primaryContainer

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ZuvoIcon {
                width: 20
                height: 20
                name: "account_balance_wallet"
                color: ZuvoTheme.onPrimaryContainer
            }
            Label {
                Layout.fillWidth: true
                text: "可用余额（元）"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onPrimaryContainer
            }
            Label {
                objectName: "walletCoins"
                textFormat: Text.PlainText
                text: "Nelu币 " + card.balance.coinBalance
                font.pixelSize: 14 * ZuvoTheme.fontScale
                font.weight: Font.Medium
                color: ZuvoTheme.onPrimaryContainer
            }
        }
        Label {
            objectName: "walletAvailable"
            textFormat: Text.PlainText
            text: WalletTexts.yuan(card.balance.availableCents, false)
            font.pixelSize: 34 * ZuvoTheme.fontScale
            font.weight: Font.Bold
            color: ZuvoTheme.onPrimaryContainer
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Repeater {
                model: [
                    { label: "冻结中", value: WalletTexts.yuan(card.balance.frozenCents) },
                    { label: "累计收益", value: WalletTexts.yuan(card.balance.totalIncomeCents) }
                ]

                Column {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2

                    Label {
                        textFormat: Text.PlainText
                        text: parent.modelData.label
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: Qt.alpha(ZuvoTheme.onPrimaryContainer, 0.7)
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: parent.modelData.value
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        font.weight: Font.Medium
                        color: ZuvoTheme.onPrimaryContainer
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12

            ZuvoFilledButton {
                objectName: "walletRecharge"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "充值"
                onClicked: card.recharge()
            }
            ZuvoOutlinedButton {
                objectName: "walletWithdraw"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "提现"
                // Amber on the pale amber card reads poorly in the light
                // theme; the container's own text colour carries it there.
                foregroundColor: ZuvoTheme.dark ? ZuvoTheme.primary : ZuvoTheme.onPrimaryContainer
                outlineColor: foregroundColor
                onClicked: card.withdraw()
            }
        }
    }
}
