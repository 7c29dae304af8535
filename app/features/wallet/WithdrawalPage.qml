import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "收益提现": the withdrawal status with, in this order, a pending request,
// the closed notice, the real-name gate or the request form; then the
// latest requests and the error line.
ZuvoPage {
    id: page
    objectName: "withdrawalPage"

    required property AppState session
    property bool awaitingRealname: false

    barTitle: "收益提现"

    WithdrawalPageState {
        id: withdrawal
        objectName: "withdrawalPageState"
        session: page.session
        onAmountCleared: amountField.text = ""
    }

    // Closing the real-name page, however it closes, reloads the status.
    StackView.onActivated: {
        if (awaitingRealname) {
            awaitingRealname = false
            withdrawal.refresh()
        }
    }

    Component {
        id: realnamePage
        RealnamePage {}
    }

    AbstractButton {
        id: refreshButton
        objectName: "withdrawalRefresh"
        parent: page.header
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 40
        height: 40
        enabled: !withdrawal.busy
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: "刷新"
        onClicked: withdrawal.refresh()
        background: Rectangle {
            radius: width / 2
            color: ZuvoTheme.onSurface
            opacity: refreshButton.pressed ? 0.12 : (refreshButton.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            ZuvoIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "refresh"
                color: refreshButton.enabled ? ZuvoTheme.onSurface : Qt.alpha(ZuvoTheme.onSurface, 0.38)
            }
        }
    }

    BusyIndicator {
        objectName: "withdrawalProgress"
        anchors.centerIn: parent
        visible: withdrawal.load === WithdrawalPageState.Loading
        running: visible
    }
    ZuvoTextButton {
        objectName: "withdrawalRetry"
        anchors.centerIn: parent
        visible: withdrawal.load === WithdrawalPageState.Failed
        text: "提现信息加载失败，点击重试"
        onClicked: withdrawal.refresh()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: withdrawal.load === WithdrawalPageState.Ready
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ZuvoScrollBar {}

        Column {
            id: content
            x: (scroller.width - width) / 2
            y: 20
            width: Math.min(720, scroller.width - 40)
            spacing: 16

            // A request awaiting its end.
            Rectangle {
                objectName: "withdrawalPendingBlock"
                width: parent.width
                visible: withdrawal.block === WithdrawalPageState.Pending
                height: visible ? pendingColumn.implicitHeight + 32 : 0
                radius: 16
                color: ZuvoTheme.surfaceContainerLow

                Column {
                    id: pendingColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8

                    Label {
                        objectName: "withdrawalPendingTitle"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: withdrawal.pendingTitle
                        wrapMode: Text.Wrap
                        font.pixelSize: 17 * ZuvoTheme.fontScale
                        font.weight: Font.Bold
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: withdrawal.pendingNote
                        wrapMode: Text.Wrap
                        font.pixelSize: 13 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    Label {
                        width: parent.width
                        visible: text.length > 0
                        text: withdrawal.pendingAccount
                        textFormat: Text.PlainText
                        font.pixelSize: 13 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    ZuvoOutlinedButton {
                        objectName: "withdrawalCancel"
                        visible: withdrawal.canCancel
                        enabled: !withdrawal.busy
                        text: "取消申请"
                        onClicked: withdrawal.cancelPending()
                    }
                }
            }

            Label {
                objectName: "withdrawalClosed"
                width: parent.width
                visible: withdrawal.block === WithdrawalPageState.Closed
                text: "提现暂未开放"
                font.pixelSize: 15 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }

            Column {
                objectName: "withdrawalGate"
                width: parent.width
                visible: withdrawal.block === WithdrawalPageState.RealnameGate
                spacing: 12

                Label {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: withdrawal.gateText
                    wrapMode: Text.Wrap
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                ZuvoFilledButton {
                    objectName: "withdrawalGateButton"
                    text: withdrawal.gateButton
                    onClicked: {
                        page.awaitingRealname = true
                        page.StackView.view.push(realnamePage, {
                            session: page.session,
                            forWithdrawal: withdrawal.gateForWithdrawal
                        })
                    }
                }
            }

            Column {
                objectName: "withdrawalForm"
                width: parent.width
                visible: withdrawal.block === WithdrawalPageState.Form
                spacing: 12

                Label {
                    objectName: "withdrawalAvailable"
                    textFormat: Text.PlainText
                    text: withdrawal.availableText
                    font.pixelSize: 20 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    textFormat: Text.PlainText
                    text: withdrawal.minimumText
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                ItemDelegate {
                    id: accountRow
                    objectName: "withdrawalAccountRow"
                    width: parent.width
                    visible: withdrawal.requiresAccount
                    enabled: !withdrawal.busy
                    onClicked: withdrawal.bindAlipayAccount(page)
                    background: Rectangle {
                        radius: 12
                        color: accountRow.hovered ? ZuvoTheme.surfaceContainerHigh
                                                  : ZuvoTheme.surfaceContainerLow
                    }
                    contentItem: RowLayout {
                        spacing: 8

                        Column {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                text: "支付宝收款账号"
                                font.pixelSize: 15 * ZuvoTheme.fontScale
                                color: ZuvoTheme.onSurface
                            }
                            Label {
                                objectName: "withdrawalAccount"
                                text: withdrawal.accountText
                                textFormat: Text.PlainText
                                font.pixelSize: 13 * ZuvoTheme.fontScale
                                color: ZuvoTheme.onSurfaceVariant
                            }
                        }
                        ZuvoIcon {
                            width: 20
                            height: 20
                            name: "chevron_right"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
                ZuvoTextField {
                    id: amountField
                    objectName: "withdrawalAmount"
                    width: parent.width
                    label: "申请金额（元）"
                    enabled: !withdrawal.busy
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                ZuvoFilledButton {
                    objectName: "withdrawalSubmit"
                    width: parent.width
                    implicitHeight: 48
                    text: "提交提现申请"
                    enabled: withdrawal.canSubmit
                    onClicked: withdrawal.submit(amountField.text)
                }
            }

            Column {
                objectName: "withdrawalRecent"
                width: parent.width
                visible: withdrawal.hasRecent
                spacing: 4

                Label {
                    topPadding: 8
                    text: "最近提现申请"
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Repeater {
                    model: withdrawal.recent

                    Column {
                        required property string amount
                        required property string statusLabel
                        objectName: "withdrawalRecentRow"
                        width: parent.width
                        topPadding: 6
                        bottomPadding: 6

                        Label {
                            textFormat: Text.PlainText
                            text: parent.amount
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurface
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: parent.statusLabel
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }

            Label {
                objectName: "withdrawalError"
                width: parent.width
                visible: text.length > 0
                text: withdrawal.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.error
            }
        }
    }
}
