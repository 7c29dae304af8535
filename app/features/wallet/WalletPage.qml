import QtQuick
import QtQuick.Controls
import Zuvo

// "钱包": the balances with recharge and withdrawal, the latest bills with
// their filter, and the recharge terms; pulled down, it reloads balance and
// bills.
ZuvoPage {
    id: page
    objectName: "walletPage"

    required property AppState session
    readonly property WalletController wallet: session.wallet

    barTitle: "钱包"

    WalletPageState {
        id: walletState
        objectName: "walletPageState"
        session: page.session
    }

    Flickable {
        id: scroller
        objectName: "walletScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        // Always draggable, so that a short page can be pulled.
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        ScrollBar.vertical: ZuvoScrollBar {}

        property bool refreshing: false
        onVerticalOvershootChanged: {
            if (verticalOvershoot < -64 && !refreshing) {
                refreshing = true
                walletState.refresh()
            }
        }
        Connections {
            target: page.wallet
            function onBalanceChanged() {
                if (!page.wallet.balanceLoading)
                    scroller.refreshing = false
            }
        }

        Column {
            id: column
            width: Math.min(720, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            BusyIndicator {
                objectName: "walletPullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: scroller.refreshing
                running: visible
                height: visible ? implicitHeight : 0
            }

            WalletBalanceCard {
                objectName: "walletBalanceCard"
                width: column.width
                visible: page.wallet.hasBalance && !page.wallet.balanceFailed
                balance: page.wallet.balance
                onRecharge: walletState.showRechargeSheet(page)
                onWithdraw: page.StackView.view.push(withdrawalPage, { session: page.session })
            }
            Rectangle {
                objectName: "walletBalanceSkeleton"
                width: column.width
                height: 196
                radius: 20
                visible: !page.wallet.hasBalance || page.wallet.balanceFailed
                color: ZuvoTheme.surfaceContainerHigh

                BusyIndicator {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    visible: !page.wallet.balanceFailed
                    running: visible
                }
                Label {
                    objectName: "walletBalanceError"
                    anchors.centerIn: parent
                    visible: page.wallet.balanceFailed
                    text: "余额加载失败，下拉重试"
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }

            Label {
                objectName: "walletRefundDebt"
                textFormat: Text.PlainText
                width: column.width
                visible: text.length > 0
                // The lint of Qt 6.4 knows no 64-bit integer (qint64) type.
                text: WalletTexts.refundDebt(page.wallet.balance.refundDebtCoins) // qmllint disable type
                wrapMode: Text.Wrap
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: "#FF9F0A"
            }

            WalletBillsSection {
                width: column.width
                session: page.session
            }

            Column {
                objectName: "walletFooter"
                width: column.width
                spacing: 4

                Label {
                    width: parent.width
                    text: "· 充值即视为同意《用户充值协议》，充值后Nelu币不可提现。"
                    wrapMode: Text.Wrap
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    objectName: "walletTermsLink"
                    text: "  查看《用户充值协议》"
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.primary

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: walletState.openTerms()
                    }
                }
                Label {
                    width: parent.width
                    text: "· 主播收益、提现需完成实名认证；未成年人禁止充值。"
                    wrapMode: Text.Wrap
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }

    Component {
        id: withdrawalPage
        WithdrawalPage {}
    }

    Component.onCompleted: page.wallet.ensureBalance()
}
