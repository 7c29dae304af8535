import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// One bill: its kind's icon, title (with "处理中" while pending), subtitle
// and time, and the amount, green for a gain.
Item {
    id: row

    required property int index
    required property string title
    required property string subtitle
    required property string time
    required property string amount
    required property bool gain
    required property bool pending
    required property string icon
    required property string accent

    readonly property color accentColor: accent === "primary" ? ZuvoTheme.primary
                                         : accent === "secondary" ? ZuvoTheme.onSurfaceVariant
                                                                  : accent

    objectName: "walletBill"
    implicitHeight: 64

    ZuvoDivider {
        visible: row.index > 0
        x: 68
        width: parent.width - 84
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            width: 40
            height: 40
            radius: 12
            color: Qt.alpha(row.accentColor, 0.15)

            ZuvoIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: row.icon
                color: row.accentColor
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                width: parent.width
                spacing: 6

                Label {
                    Layout.maximumWidth: parent.width - (badge.visible ? badge.width + 6 : 0)
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Rectangle {
                    id: badge
                    objectName: "walletBillPending"
                    visible: row.pending
                    width: badgeLabel.implicitWidth + 10
                    height: badgeLabel.implicitHeight + 4
                    radius: 6
                    color: Qt.alpha("#FF9F0A", 0.18)

                    Label {
                        id: badgeLabel
                        anchors.centerIn: parent
                        text: "处理中"
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                        color: "#FF9F0A"
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                width: parent.width
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                textFormat: Text.PlainText
                text: row.time
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        Label {
            objectName: "walletBillAmount"
            textFormat: Text.PlainText
            text: row.amount
            font.pixelSize: 15 * ZuvoTheme.fontScale
            font.weight: Font.Bold
            color: row.gain ? "#34C759" : ZuvoTheme.onSurface
        }
    }
}
