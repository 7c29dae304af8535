import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The wallet card of the profile tab: the balances (or "余额加载中…" until
// one is known); a tap anywhere opens the wallet page.
AbstractButton {
    id: card
    objectName: "walletEntryCard"

    required property AppState session
    readonly property WalletController wallet: session.wallet

    // The navigator of the page that holds the card.
    function navigator() {
        for (let item = card; item; item = item.parent) {
            if (item.StackView.view)
                return item.StackView.view
        }
        return null
    }

    implicitHeight: 72
    hoverEnabled: true
    onClicked: {
        const view = navigator()
        if (view)
            view.push(walletPage, { session: card.session })
    }

    Component {
        id: walletPage
        WalletPage {}
    }

    background: Rectangle {
        radius: 16
        color: card.hovered ? ZuvoTheme.surfaceContainerHigh : ZuvoTheme.surfaceContainerLow
    }
    contentItem: RowLayout {
        spacing: 12

        Item {
            width: 4
        }
        Rectangle {
            width: 40
            height: 40
            radius: 12
            color: Qt.alpha(ZuvoTheme.primary, 0.14)

            ZuvoIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "account_balance_wallet"
                color: ZuvoTheme.primary
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2

            Label {
                text: "钱包"
                font.pixelSize: 15 * ZuvoTheme.fontScale
                font.weight: Font.Medium
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "walletEntryBalance"
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                // The lint of Qt 6.4 knows no 64-bit integer (qint64) type.
                text: card.wallet.hasBalance
                      ? WalletTexts.entryBalance(card.wallet.balance.availableCents, // qmllint disable type
                                                 card.wallet.balance.coinBalance)
                      : "余额加载中…"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        Rectangle {
            width: rechargeLabel.implicitWidth + 20
            height: 26
            radius: 13
            color: ZuvoTheme.primary

            Label {
                id: rechargeLabel
                anchors.centerIn: parent
                text: "充值"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                font.weight: Font.Medium
                color: ZuvoTheme.onPrimary
            }
        }
        ZuvoIcon {
            width: 20
            height: 20
            name: "chevron_right"
            color: ZuvoTheme.onSurfaceVariant
        }
        Item {
            width: 0
        }
    }

    Component.onCompleted: wallet.ensureBalance()
}
