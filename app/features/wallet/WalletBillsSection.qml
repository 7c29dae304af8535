import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "账单": the filter chips and the bills of the chosen filter.
Column {
    id: section

    required property AppState session
    readonly property WalletController wallet: session.wallet
    readonly property bool showsProgress: wallet.transactionsLoading && bills.count === 0
    readonly property bool showsFailure: wallet.transactionsFailed && !wallet.transactionsLoading

    spacing: 8

    WalletTransactionsModel {
        id: bills
        objectName: "walletBills"
        session: section.session
    }

    RowLayout {
        width: parent.width
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: "账单"
            font.pixelSize: 17 * ZuvoTheme.fontScale
            font.weight: Font.Bold
            color: ZuvoTheme.onSurface
        }
        Repeater {
            model: [
                { label: "全部", filter: WalletController.All },
                { label: "收入", filter: WalletController.Income },
                { label: "支出", filter: WalletController.Expense }
            ]
            // A chip is built apart from this section and cannot see its
            // ids: its state and what a tap does are handed to it here.
            onItemAdded: (index, chip) => {
                chip.selected = Qt.binding(() => section.wallet.txFilter === chip.modelData.filter)
                chip.clicked.connect(() => section.wallet.txFilter = chip.modelData.filter)
            }

            AbstractButton {
                id: chip

                required property var modelData
                property bool selected: false

                objectName: "walletFilter_" + modelData.label
                implicitHeight: 30
                implicitWidth: chipLabel.implicitWidth + 28
                hoverEnabled: true

                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? ZuvoTheme.secondaryContainer
                                         : chip.hovered ? ZuvoTheme.surfaceContainerHigh : "transparent"
                    border.width: chip.selected ? 0 : 1
                    border.color: ZuvoTheme.outlineVariant
                }
                contentItem: Label {
                    id: chipLabel
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: chip.modelData.label
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: chip.selected ? ZuvoTheme.onSecondaryContainer : ZuvoTheme.onSurfaceVariant
                }
            }
        }
    }

    Rectangle {
        width: parent.width
        height: body.implicitHeight + 8
        radius: 16
        color: ZuvoTheme.surfaceContainerLow

        Column {
            id: body
            x: 0
            y: 4
            width: parent.width

            BusyIndicator {
                objectName: "walletBillsProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: visible ? 48 : 0
                visible: section.showsProgress
                running: visible
            }
            ZuvoTextButton {
                objectName: "walletBillsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: section.showsFailure
                height: visible ? implicitHeight : 0
                text: "加载失败，点击重试"
                onClicked: section.wallet.invalidateTransactions()
            }
            Label {
                objectName: "walletBillsEmpty"
                width: parent.width
                visible: !section.showsProgress && !section.showsFailure && bills.count === 0
                height: visible ? implicitHeight : 0
                topPadding: 20
                bottomPadding: 20
                horizontalAlignment: Text.AlignHCenter
                text: "暂无账单记录"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Repeater {
                model: section.showsFailure ? null : bills

                WalletBillRow {
                    width: parent.width
                }
            }
        }
    }
}
