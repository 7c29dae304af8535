import QtQuick
import QtQuick.Controls
import Zuvo

// Names the new space and runs its creation, showing the progress on the
// button. Closes with true once created; a failure keeps the name.
IosSheet {
    id: sheet
    objectName: "spaceNameSheet"

    required property var creator // a CreateSpaceState
    property int templateIndex: -1
    property string title: ""
    property string subtitle: ""
    property string initialName: ""

    panelHeight: 300
    onAboutToShow: field.text = initialName

    Connections {
        target: sheet.creator
        function onCreated() {
            if (sheet.opened)
                sheet.done(true)
        }
        function onNotice(text) {
            if (sheet.opened)
                SnackBar.show(text)
        }
    }

    Column {
        x: 20
        y: 8
        width: parent.width - 40
        spacing: 12
        Label {
            textFormat: Text.PlainText
            text: sheet.title
            font.bold: true
            font.pixelSize: 17 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurface
        }
        ZuvoTextField {
            id: field
            objectName: "spaceNameField"
            width: parent.width
            hint: "空间名称"
            maximumLength: 32
            focus: true
            onAccepted: sheet.creator.create(text, sheet.templateIndex)
        }
        Label {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.subtitle
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        ZuvoFilledButton {
            objectName: "spaceNameCreate"
            width: parent.width
            enabled: !sheet.creator.creating
            text: sheet.creator.creating ? sheet.creator.progress : "立即创建"
            onClicked: sheet.creator.create(field.text, sheet.templateIndex)
        }
    }
}
