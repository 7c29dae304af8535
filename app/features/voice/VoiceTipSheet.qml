import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo
import Zuvo.State

// "打赏Nelu币": a recipient among the call's other participants, an amount,
// and the order, which a settled tip closes with "打赏成功". As tall as its
// content needs.
IosSheet {
    id: sheet
    objectName: "voiceTipSheet"

    required property AppState session

    panelHeight: content.implicitHeight + 21 + 28
    panelMaxWidth: 560

    VoiceTipSheetState {
        id: tip
        objectName: "voiceTipState"
        session: sheet.session
        onSettled: {
            SnackBar.show("打赏成功")
            sheet.done(true)
        }
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: "打赏Nelu币"
                font.pixelSize: 20 * ZuvoTheme.fontScale
                font.weight: Font.Bold
                color: ZuvoTheme.onSurface
            }
            ToolButton {
                objectName: "voiceTipClose"
                enabled: !tip.busy
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "关闭"
                onClicked: sheet.close()
                contentItem: ZuvoIcon {
                    implicitWidth: 22
                    implicitHeight: 22
                    name: "close"
                    color: ZuvoTheme.onSurfaceVariant
                    opacity: parent.enabled ? 1 : 0.38
                }
            }
        }

        Label {
            objectName: "voiceTipRoomText"
            textFormat: Text.PlainText
            visible: !tip.established || !tip.hasRecipients
            Layout.fillWidth: true
            text: tip.established ? "房间内暂无可打赏的成员" : "请先加入语音房"
            wrapMode: Text.Wrap
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        Label {
            visible: tip.established && tip.hasRecipients
            text: "选择接收人"
            font.pixelSize: 14 * ZuvoTheme.fontScale
            font.weight: Font.DemiBold
            color: ZuvoTheme.onSurface
        }
        Flickable {
            objectName: "voiceTipRecipients"
            visible: tip.established && tip.hasRecipients
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(chips.implicitHeight, 140)
            contentHeight: chips.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            VoiceTipRecipientFlow {
                id: chips
                width: parent.width
                spacing: 8
                tipState: tip

                Repeater {
                    model: tip.recipients

                    delegate: AbstractButton {
                        id: chip

                        required property string identity
                        required property string label
                        required property bool selected
                        readonly property VoiceTipRecipientFlow flow: parent as VoiceTipRecipientFlow

                        objectName: "voiceTipChip_" + identity
                        enabled: !flow.tipState.inputLocked
                        opacity: enabled || selected ? 1 : 0.5
                        implicitWidth: chipText.implicitWidth + 28
                        implicitHeight: 34
                        hoverEnabled: true
                        onClicked: flow.tipState.chooseRecipient(identity)

                        background: Rectangle {
                            radius: 10
                            color: chip.selected ? Qt.alpha(ZuvoTheme.primary, 0.16)
                                                 : ZuvoTheme.surfaceContainerHigh
                            border.width: 1
                            border.color: chip.selected ? ZuvoTheme.primary : ZuvoTheme.outlineVariant
                        }
                        contentItem: Label {
                            id: chipText
                            text: chip.label
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            font.pixelSize: 14 * ZuvoTheme.fontScale
                            color: chip.selected ? ZuvoTheme.primary : ZuvoTheme.onSurface
                        }
                    }
                }
            }
        }

        Label {
            objectName: "voiceTipBalance"
            textFormat: Text.PlainText
            visible: tip.balanceText.length > 0
            text: tip.balanceText
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }

        ZuvoTextField {
            id: amount
            objectName: "voiceTipAmount"
            Layout.fillWidth: true
            label: "打赏数量"
            hint: "2～100000，须为2的倍数"
            enabled: !tip.inputLocked
            opacity: enabled ? 1 : 0.6
            text: tip.amountText
            maximumLength: 7
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,7}/ }
            rightPadding: suffix.implicitWidth + 28
            onTextEdited: tip.amountText = text

            Label {
                id: suffix
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Nelu币"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }

        Label {
            Layout.fillWidth: true
            text: "打赏将从余额扣除Nelu币，送出后不可撤回。"
            wrapMode: Text.Wrap
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        Label {
            objectName: "voiceTipPending"
            visible: tip.pendingText.length > 0
            Layout.fillWidth: true
            text: tip.pendingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
        Label {
            objectName: "voiceTipError"
            visible: tip.error.length > 0
            Layout.fillWidth: true
            text: tip.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.error
        }

        ZuvoFilledButton {
            objectName: "voiceTipSend"
            Layout.fillWidth: true
            implicitHeight: 48
            text: tip.buttonText
            enabled: tip.canSend
            onClicked: tip.send(content)
        }
    }
}
