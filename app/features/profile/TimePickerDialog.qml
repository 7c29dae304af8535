import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// A time of day picked on two wheels (hours, minutes). finished() carries
// the minute of the day, or undefined when cancelled or dismissed.
ZuvoDialog {
    id: picker

    property int initialMinute: 0

    Component.onCompleted: {
        hours.currentIndex = Math.floor(initialMinute / 60)
        minutes.currentIndex = initialMinute % 60
    }

    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Tumbler {
            id: hours
            objectName: "hourTumbler"
            model: 24
            visibleItemCount: 5
            implicitWidth: 64
            implicitHeight: 180
            delegate: Label {
                textFormat: Text.PlainText
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: ZuvoTheme.onSurface
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
                font.pixelSize: 20 * ZuvoTheme.fontScale
            }
        }
        Label {
            text: ":"
            color: ZuvoTheme.onSurface
            font.pixelSize: 20 * ZuvoTheme.fontScale
        }
        Tumbler {
            id: minutes
            objectName: "minuteTumbler"
            model: 60
            visibleItemCount: 5
            implicitWidth: 64
            implicitHeight: 180
            delegate: Label {
                textFormat: Text.PlainText
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: ZuvoTheme.onSurface
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
                font.pixelSize: 20 * ZuvoTheme.fontScale
            }
        }
    }

    actions: [
        ZuvoTextButton {
            text: "取消"
            onClicked: picker.done(undefined)
        },
        ZuvoFilledButton {
            objectName: "timePickerConfirm"
            text: "确定"
            onClicked: picker.done(hours.currentIndex * 60 + minutes.currentIndex)
        }
    ]
}
