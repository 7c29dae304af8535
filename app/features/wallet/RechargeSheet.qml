import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "充值Nelu币": six amounts in a grid; the button closes the sheet with the
// chosen amount in cents.
IosSheet {
    id: sheet

    required property var amounts
    property real selectedCents: 6800

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        spacing: 12

        Label {
            text: "充值Nelu币"
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.weight: Font.Bold
            color: ZuvoTheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: "1 元 = 100 Nelu币，用于应用内支持Nelu币支付的商品或服务"
            wrapMode: Text.Wrap
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 3
            rowSpacing: 10
            columnSpacing: 10

            Repeater {
                model: sheet.amounts
                // A tile is built apart from this sheet and cannot see its
                // ids: its state and what a tap does are handed to it here.
                onItemAdded: (index, tile) => {
                    tile.selected = Qt.binding(() => sheet.selectedCents === tile.modelData)
                    tile.clicked.connect(() => sheet.selectedCents = tile.modelData)
                }

                AbstractButton {
                    id: tile

                    required property var modelData
                    property bool selected: false

                    objectName: "rechargeAmount_" + modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 68
                    hoverEnabled: true

                    background: Rectangle {
                        radius: 12
                        color: tile.selected ? Qt.alpha(ZuvoTheme.primary, 0.14)
                                             : ZuvoTheme.surfaceContainerHigh
                        border.width: tile.selected ? 2 : 0
                        border.color: ZuvoTheme.primary
                    }
                    contentItem: Column {
                        topPadding: 12
                        spacing: 2

                        Label {
                            textFormat: Text.PlainText
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: WalletTexts.yuan(tile.modelData)
                            font.pixelSize: 16 * ZuvoTheme.fontScale
                            font.weight: Font.Bold
                            color: tile.selected ? ZuvoTheme.primary : ZuvoTheme.onSurface
                        }
                        Label {
                            textFormat: Text.PlainText
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: WalletTexts.rechargeCoins(tile.modelData)
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: "将展示支付宝付款码，扫码完成支付"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        Item {
            Layout.fillHeight: true
        }
        ZuvoFilledButton {
            objectName: "rechargeConfirm"
            Layout.fillWidth: true
            implicitHeight: 48
            text: "确认充值 " + WalletTexts.yuan(sheet.selectedCents)
            onClicked: sheet.done(sheet.selectedCents)
        }
    }
}
