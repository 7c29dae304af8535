import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The roles of one member: a checkbox per role the acting user may give,
// and "保存". Closes with true once saved; a failure keeps it open with the
// selection as it was.
IosSheet {
    id: sheet
    objectName: "roleAssignSheet"

    required property var session
    // A MemberTarget, taken when the moderation sheet opened.
    required property var target

    RoleAssignState {
        id: assign
        objectName: "roleAssignState"
        session: sheet.session
        target: sheet.target
        onSaved: sheet.done(true)
        onNotice: text => SnackBar.show(text)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8

            Label {
                Layout.fillWidth: true
                text: "分配角色 · " + sheet.target.username
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16 * ZuvoTheme.fontScale
                font.weight: Font.Bold
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "roleSelectedCount"
                textFormat: Text.PlainText
                text: assign.selectedCount + " 个"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: assign.roles

            // The delegates of this file are made in its context, so this file's
            // ids resolve in them; qmllint 6.4 flags each such read, hence
            // "qmllint disable unqualified" on those lines.
            delegate: CheckDelegate {
                id: choice

                required property string name
                required property string roleId
                required property color dotColor
                required property bool selected

                objectName: "roleChoice_" + roleId
                width: ListView.view.width
                leftPadding: 20
                rightPadding: 16
                // With a text the style puts the box at the row's end, not
                // in its middle.
                text: name
                checked: selected
                onClicked: assign.toggle(roleId) // qmllint disable unqualified
                background: Rectangle {
                    color: choice.pressed ? Qt.alpha(ZuvoTheme.onSurface, 0.08) : "transparent"
                }
                contentItem: Row {
                    id: choiceRow
                    rightPadding: choice.indicator.width + choice.spacing
                    spacing: 10
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: choice.dotColor.valid ? choice.dotColor
                                                     : Qt.alpha(ZuvoTheme.onSurfaceVariant, 0.4)
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth,
                                        choice.availableWidth - choiceRow.rightPadding - 20)
                        elide: Text.ElideRight
                        text: choice.name
                        textFormat: Text.PlainText
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                }
            }
        }

        ZuvoFilledButton {
            objectName: "roleSave"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            enabled: !assign.saving
            text: assign.saving ? "" : "保存"
            onClicked: assign.save()

            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: assign.saving
                running: visible
            }
        }
    }
}
