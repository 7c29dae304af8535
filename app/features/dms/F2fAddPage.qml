import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "面对面加好友": the one-time QR code that a friend standing nearby scans
// with the phone app, then the session with both sides' position check and
// confirmation. Pushed without arguments; it closes itself after success.
ZuvoPage {
    id: page
    objectName: "f2fAddPage"
    barTitle: "面对面加好友"

    required property AppState session
    readonly property alias f2f: f2f

    F2fAddPageState {
        id: f2f
        objectName: "f2fAddPageState"
        session: page.session
        onSucceeded: SnackBar.show("已互加好友", 2000)
        onCloseRequested: {
            const stack = page.StackView.view
            if (stack && stack.currentItem === page)
                stack.pop()
        }
    }
    Component.onCompleted: f2f.start()

    function close() {
        if (page.StackView.view)
            page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "f2fTabs"
            Layout.fillWidth: true
            currentIndex: f2f.tabIndex
            onCurrentIndexChanged: f2f.tabIndex = currentIndex
            background: Rectangle {
                color: ZuvoTheme.surface
            }
            Repeater {
                model: [{ name: "qrTabButton", label: "我的二维码" }, { name: "scanTabButton", label: "扫一扫" }]
                TabButton {
                    id: tabButton
                    required property var modelData
                    objectName: modelData.name
                    text: modelData.label
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: tabButton.text
                        horizontalAlignment: Text.AlignHCenter
                        color: tabButton.checked ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        font.bold: tabButton.checked
                    }
                    background: Rectangle {
                        color: "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            visible: tabButton.checked
                            color: ZuvoTheme.primary
                        }
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: f2f.failMessage.length > 0 ? 2 : f2f.hasSession ? 1 : 0

            // The two tab pages.
            StackLayout {
                currentIndex: tabs.currentIndex

                Flickable {
                    objectName: "qrTab"
                    contentHeight: qrColumn.implicitHeight + 48
                    clip: true

                    ColumnLayout {
                        id: qrColumn
                        width: parent.width
                        y: 24
                        spacing: 16

                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            text: "请好友扫描此码面对面添加"
                            color: ZuvoTheme.onSurface
                            font.pixelSize: 15 * ZuvoTheme.fontScale
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 252
                            implicitHeight: 252
                            radius: 16
                            color: "white"

                            QrCodeItem {
                                objectName: "f2fQrCode"
                                anchors.centerIn: parent
                                width: 220
                                height: 220
                                visible: f2f.hasQr
                                text: f2f.qrContent
                                color: "black"
                            }
                            Column {
                                anchors.centerIn: parent
                                visible: !f2f.hasQr
                                spacing: 12
                                BusyIndicator {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    running: parent.visible
                                }
                                Label {
                                    objectName: "qrStatus"
                                    width: 200
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: f2f.qrError.length > 0 ? f2f.qrError : "正在生成…"
                                    textFormat: Text.PlainText
                                    color: "#555555"
                                    font.pixelSize: 13 * ZuvoTheme.fontScale
                                }
                            }
                        }
                        ProgressBar {
                            objectName: "qrCountdown"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: 220
                            Layout.preferredHeight: 6
                            value: f2f.progress
                            background: Rectangle {
                                implicitWidth: 220
                                implicitHeight: 6
                                radius: 3
                                color: ZuvoTheme.surfaceContainerHigh
                            }
                            contentItem: Item {
                                Rectangle {
                                    width: parent.width * f2f.progress
                                    height: parent.height
                                    radius: 3
                                    color: ZuvoTheme.primary
                                }
                            }
                        }
                        Label {
                            objectName: "qrCountdownText"
                            textFormat: Text.PlainText
                            Layout.alignment: Qt.AlignHCenter
                            text: f2f.hasQr ? f2f.remaining + " 秒后自动刷新（一次性码，防截图转发）" : ""
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Math.min(360, page.width - 32)
                            implicitHeight: noteRow.implicitHeight + 20
                            radius: 10
                            color: ZuvoTheme.surfaceContainerHigh

                            RowLayout {
                                id: noteRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 8
                                ZuvoIcon {
                                    Layout.alignment: Qt.AlignTop
                                    name: "shield"
                                    color: ZuvoTheme.primary
                                    width: 18
                                    height: 18
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: "仅限 100 米内面对面添加：双方定位校验通过后才可确认，截图转发无效"
                                    wrapMode: Text.Wrap
                                    color: ZuvoTheme.onSurfaceVariant
                                    font.pixelSize: 12 * ZuvoTheme.fontScale
                                }
                            }
                        }
                    }
                }

                Column {
                    objectName: "scanTab"
                    spacing: 12
                    topPadding: 80
                    ZuvoIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "qr_code_scanner"
                        color: ZuvoTheme.onSurfaceVariant
                        width: 64
                        height: 64
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "扫码功能仅在手机端可用"
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "电脑端可出示二维码，由好友手机扫码添加"
                        color: ZuvoTheme.onSurfaceVariant
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                }
            }

            // The session.
            Flickable {
                objectName: "sessionView"
                contentHeight: sessionColumn.implicitHeight + 64
                clip: true

                ColumnLayout {
                    id: sessionColumn
                    width: parent.width
                    y: 48
                    spacing: 12

                    UserAvatar {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.hasPeer
                        session: page.session
                        userId: f2f.peerId
                        username: f2f.peerName
                        avatarId: f2f.peerAvatarId
                        radius: 36
                    }
                    Label {
                        objectName: "peerName"
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.hasPeer
                        text: f2f.peerName
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 18 * ZuvoTheme.fontScale
                        font.bold: true
                    }

                    // Waiting for the showing side's position.
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "wait_shower_loc"
                        running: visible
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "wait_shower_loc"
                        text: f2f.shower ? "已发现扫码方，正在校验双方位置…" : "已上报位置，等待对方完成位置校验…"
                        color: ZuvoTheme.onSurfaceVariant
                    }

                    // Both sides confirm.
                    ZuvoIcon {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "awaiting_confirm"
                        name: "location_on"
                        color: ZuvoTheme.primary
                        width: 40
                        height: 40
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "awaiting_confirm"
                        text: "距离校验通过"
                        color: ZuvoTheme.primary
                        font.bold: true
                    }
                    Label {
                        objectName: "confirmLine"
                        textFormat: Text.PlainText
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "awaiting_confirm"
                        text: "我已确认：" + (f2f.myConfirmed ? "是" : "否") + "　对方已确认：" + (f2f.theirConfirmed ? "是" : "否")
                        color: ZuvoTheme.onSurfaceVariant
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "awaiting_confirm"
                        spacing: 12
                        ZuvoOutlinedButton {
                            objectName: "rejectButton"
                            text: "拒绝"
                            enabled: !f2f.submitting
                            onClicked: f2f.confirm(false)
                        }
                        ZuvoFilledButton {
                            objectName: "confirmButton"
                            text: f2f.submitting ? "提交中…" : "确认添加"
                            enabled: f2f.canConfirm
                            onClicked: f2f.confirm(true)
                        }
                    }

                    // Accepted.
                    ZuvoIcon {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "accepted"
                        name: "check_circle"
                        color: "#3BA55D"
                        width: 56
                        height: 56
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        visible: f2f.status === "accepted"
                        text: "已互加好友"
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 18 * ZuvoTheme.fontScale
                        font.bold: true
                    }

                    // Any other status: the flow has ended.
                    ZuvoIcon {
                        id: endedIcon
                        readonly property bool ended: f2f.status !== "wait_shower_loc"
                                                      && f2f.status !== "awaiting_confirm"
                                                      && f2f.status !== "accepted"
                        Layout.alignment: Qt.AlignHCenter
                        visible: ended
                        name: "error"
                        color: ZuvoTheme.error
                        width: 40
                        height: 40
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        visible: endedIcon.ended
                        text: "流程已结束"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
            }

            // The flow ended with a message.
            Item {
                objectName: "failView"

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 16

                    ZuvoIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "error"
                        color: ZuvoTheme.error
                        width: 52
                        height: 52
                    }
                    Label {
                        objectName: "failMessage"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: f2f.failMessage
                        textFormat: Text.PlainText
                        color: ZuvoTheme.onSurface
                        font.pixelSize: 15 * ZuvoTheme.fontScale
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 12
                        ZuvoOutlinedButton {
                            objectName: "closeButton"
                            text: "关闭"
                            onClicked: page.close()
                        }
                        ZuvoFilledButton {
                            objectName: "restartButton"
                            text: "重新发起"
                            onClicked: f2f.resetSession()
                        }
                    }
                }
            }
        }
    }
}
