import QtQuick
import QtQuick.Controls
import Zuvo

// The action types to show, as checkboxes over a copy of the filter;
// "清除" empties the copy, "完成" closes with it.
IosSheet {
    id: sheet
    objectName: "auditTypeSheet"

    required property var choices
    required property var current
    property var chosen: []

    heightRatio: 0.8
    onAboutToShow: chosen = current.slice()

    Item {
        id: head
        width: parent.width
        height: 48
        Label {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "操作类型"
            font.bold: true
            font.pixelSize: 17 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            ZuvoTextButton {
                objectName: "auditTypeClear"
                text: "清除"
                onClicked: sheet.chosen = []
            }
            ZuvoTextButton {
                objectName: "auditTypeDone"
                text: "完成"
                onClicked: sheet.done(sheet.chosen)
            }
        }
    }
    PickList {
        anchors.top: head.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: sheet.choices
        chosen: sheet.chosen
        // A tap ticks a type or takes its tick away.
        onPicked: type => {
            const next = sheet.chosen.filter(t => t !== type)
            if (next.length === sheet.chosen.length)
                next.push(type)
            sheet.chosen = next
        }
        delegate: CheckDelegate {
            id: choice
            required property var modelData
            objectName: "auditType_" + modelData.type
            width: ListView.view.width
            leftPadding: 20
            rightPadding: 16
            text: modelData.label
            checked: (ListView.view as PickList).chosen.indexOf(modelData.type) >= 0
            background: Rectangle {
                color: choice.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08) : "transparent"
            }
            contentItem: Label {
                textFormat: Text.PlainText
                text: choice.text
                font.pixelSize: 15 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            onClicked: (ListView.view as PickList).picked(modelData.type)
        }
    }
}
