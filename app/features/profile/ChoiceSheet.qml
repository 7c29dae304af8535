import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// A sheet of single choices: a heading, an optional note, and one row per
// choice (icon or dot, title, explanation, a check mark on the current
// one). A tap closes it with the row's value.
IosSheet {
    id: sheet

    property string heading: ""
    property string note: ""
    // [{ value, title, explanation, icon, dotColor, checked }]
    property var choices: []

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 4

        Label {
            textFormat: Text.PlainText
            text: sheet.heading
            color: ZuvoTheme.onSurface
            font.pixelSize: 18 * ZuvoTheme.fontScale
            font.weight: 700
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: sheet.note.length > 0
            text: sheet.note
            wrapMode: Text.Wrap
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12 * ZuvoTheme.fontScale
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8
            clip: true
            model: sheet.choices

            delegate: AbstractButton {
                id: row
                required property var modelData
                required property int index
                objectName: "choice_" + index
                width: ListView.view.width
                height: 56
                hoverEnabled: true
                // A delegate is built in this file's context, where the id
                // resolves; the lint of Qt 6.4 takes every component for bound.
                onClicked: sheet.done(row.modelData.value) // qmllint disable unqualified
                background: Rectangle {
                    radius: 10
                    color: ZuvoTheme.onSurface
                    opacity: row.pressed ? 0.1 : (row.hovered ? 0.05 : 0)
                }
                contentItem: RowLayout {
                    spacing: 14
                    Item {
                        Layout.leftMargin: 8
                        implicitWidth: 22
                        implicitHeight: 22
                        ZuvoIcon {
                            anchors.fill: parent
                            visible: (row.modelData.icon || "").length > 0
                            name: row.modelData.icon || ""
                            color: row.modelData.checked ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            visible: !row.modelData.icon
                            width: 14
                            height: 14
                            radius: 7
                            color: row.modelData.dotColor || "transparent"
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            textFormat: Text.PlainText
                            text: row.modelData.title
                            color: row.modelData.checked && row.modelData.icon ? ZuvoTheme.primary : ZuvoTheme.onSurface
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                            font.weight: row.modelData.checked ? 700 : 500
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: (row.modelData.explanation || "").length > 0
                            text: row.modelData.explanation || ""
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                        }
                    }
                    ZuvoIcon {
                        Layout.rightMargin: 8
                        implicitWidth: 20
                        implicitHeight: 20
                        visible: row.modelData.checked === true
                        name: "check"
                        color: ZuvoTheme.primary
                    }
                }
            }
        }
    }
}
