import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// Real-name verification: the legal name and the identity number, checked
// here first, then submitted. After an accepted verification the normal
// mode shows the masked name instead of the form.
ZuvoPage {
    id: page
    objectName: "realnamePage"

    required property AppState session
    property bool forWithdrawal: false

    barTitle: realname.title

    RealnamePageState {
        id: realname
        objectName: "realnameState"
        session: page.session
        forWithdrawal: page.forWithdrawal
        onAccepted: {
            SnackBar.show("实名认证已提交")
            page.StackView.view.pop()
        }
    }
    Component.onCompleted: realname.load()

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 48, 440)
            x: (parent.width - width) / 2
            spacing: 16

            Item {
                Layout.preferredHeight: 8
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: infoRow.implicitHeight + 28
                radius: 12
                color: ZuvoTheme.surfaceContainer

                RowLayout {
                    id: infoRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12

                    ZuvoIcon {
                        Layout.alignment: Qt.AlignTop
                        width: 22
                        height: 22
                        name: realname.verifiedName.length > 0 ? "verified_user" : "credit_card"
                        color: realname.verifiedName.length > 0 ? ZuvoTheme.primary
                                                                : ZuvoTheme.onSurfaceVariant
                    }
                    Label {
                        objectName: "realnameNotice"
                        Layout.fillWidth: true
                        text: realname.verifiedName.length > 0 ? "已认证：" + realname.verifiedName
                                                               : realname.notice
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                    }
                }
            }

            ColumnLayout {
                objectName: "realnameForm"
                Layout.fillWidth: true
                visible: realname.verifiedName.length === 0
                spacing: 16

                ZuvoTextField {
                    id: nameField
                    objectName: "realnameName"
                    Layout.fillWidth: true
                    label: "真实姓名"
                    leadingIcon: "person"
                    maximumLength: 20
                    onTextEdited: realname.clearError()
                }
                ZuvoTextField {
                    id: idField
                    objectName: "realnameIdNumber"
                    Layout.fillWidth: true
                    label: "身份证号"
                    leadingIcon: "credit_card"
                    maximumLength: 18
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onTextEdited: realname.clearError()
                }
                Label {
                    objectName: "realnameError"
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: realname.error.length > 0
                    text: realname.error
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: ZuvoTheme.error
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                }
                ZuvoFilledButton {
                    objectName: "realnameSubmit"
                    Layout.fillWidth: true
                    text: realname.busy ? "" : "提交认证"
                    enabled: !realname.busy
                    onClicked: realname.submit(nameField.text, idField.text)

                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: realname.busy
                        running: visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                }
            }
        }
    }
}
