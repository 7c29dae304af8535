import QtQuick
import QtQuick.Controls
import Zuvo

// How long a member is timed out: closes with the seconds of the tapped
// row. The end is measured from the tap by whoever opened the picker.
IosSheet {
    id: sheet
    objectName: "timeoutPicker"

    required property string name

    panelHeight: column.implicitHeight + 21 + 24

    Column {
        id: column
        width: parent.width

        Label {
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8
            text: "禁言 " + sheet.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16 * ZuvoTheme.fontScale
            font.weight: Font.Bold
            color: ZuvoTheme.onSurface
        }
        Repeater {
            model: [
                { label: "10 分钟", seconds: 600 },
                { label: "1 小时", seconds: 3600 },
                { label: "1 天", seconds: 86400 },
                { label: "7 天", seconds: 604800 }
            ]
            // A row reaches nothing of the sheet; its tap comes back here.
            onItemAdded: (index, item) => item.clicked.connect(() => sheet.done(item.modelData.seconds))

            ItemDelegate {
                required property var modelData

                objectName: "timeout_" + modelData.seconds
                width: parent.width
                height: 44
                leftPadding: 20
                text: modelData.label
                font.pixelSize: 15 * ZuvoTheme.fontScale
            }
        }
    }
}
