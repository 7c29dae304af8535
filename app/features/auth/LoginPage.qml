import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// The sign-in page: QR code first, then SMS code or account and password.
// The host it signs in to is shown, never edited. LoginPageState holds the
// logic; this file lays it out.
ZuvoPage {
    id: page
    objectName: "loginPage"

    // The session scope to sign in to.
    required property AppState session
    // Off when a test scripts the state before starting it.
    property bool autoStart: true
    readonly property alias loginState: loginState
    // Smaller logo and gaps when the height is short.
    readonly property bool compact: height < 760
    // Room kept free under the last line for a notice of the snack bar (its
    // 48 px and its 16 px margin, and a gap), so it never covers the legal
    // lines.
    readonly property int snackBarRoom: 80

    LoginPageState {
        id: loginState
        objectName: "loginPageState"
        session: page.session
        onNotice: text => SnackBar.show(text)
    }

    Component.onCompleted: {
        if (autoStart)
            loginState.start()
    }

    // Takes the keyboard focus away from the fields. The page is a focus
    // scope that would hand it back to the field it last gave it to, so it
    // goes to an item that takes no keys.
    function clearFocus() {
        focusRest.forceActiveFocus()
    }

    Item {
        id: focusRest
        objectName: "loginFocusRest"
    }

    Flickable {
        id: flick
        objectName: "loginScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + column.margin + page.snackBarRoom)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ZuvoScrollBar {}

        Column {
            id: column
            readonly property int margin: page.compact ? 16 : 32
            width: Math.min(flick.width - 48, 400)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(column.margin, (flick.contentHeight - page.snackBarRoom - implicitHeight) / 2)
            spacing: page.compact ? 12 : 20

            // Header.
            Column {
                width: parent.width
                spacing: page.compact ? 6 : 10

                // The logo in a rounded square.
                Item {
                    id: logoFrame
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: page.compact ? 56 : 72
                    height: width
                    layer.enabled: true
                    // The effect takes the frame's size.
                    layer.effect: OpacityMask {
                        id: logoMask
                        maskSource: Rectangle {
                            width: logoMask.width
                            height: logoMask.height
                            radius: logoMask.width * 0.24
                        }
                    }

                    CachedImage {
                        objectName: "loginLogo"
                        anchors.fill: parent
                        url: "qrc:/qt/qml/Zuvo/assets/images/zuvo_logo.jpg"
                        sourceSize.width: 144
                        sourceSize.height: 144
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "ZUVONelu"
                    font.pixelSize: 24 * ZuvoTheme.fontScale
                    font.bold: true
                    color: ZuvoTheme.onSurface
                }
                Label {
                    objectName: "loginHostLine"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "登录到 " + loginState.headerHost
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }

            // QR section.
            Column {
                id: qrSection
                objectName: "qrSection"
                visible: !loginState.smsMode
                width: parent.width
                spacing: 12

                Rectangle {
                    id: qrCard
                    objectName: "qrCard"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: page.compact ? 220 : 240
                    height: width
                    radius: 16
                    color: "#FFFFFF"

                    QrCodeItem {
                        objectName: "qrCode"
                        anchors.fill: parent
                        anchors.margins: 14
                        visible: loginState.qrTicket.length > 0
                        text: loginState.qrPayload
                        color: "#000000"
                    }
                    BusyIndicator {
                        objectName: "qrLoading"
                        anchors.centerIn: parent
                        visible: loginState.qrTicket.length === 0 && loginState.qrState === LoginPageState.Loading
                        running: visible
                    }
                    Rectangle {
                        id: qrOverlay
                        objectName: "qrOverlay"
                        anchors.fill: parent
                        radius: parent.radius
                        visible: loginState.qrOverlayTitle.length > 0
                        color: Qt.rgba(1, 1, 1, 0.96)

                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 32
                            spacing: 6

                            ZuvoIcon {
                                objectName: "qrOverlayIcon"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 44
                                height: 44
                                name: loginState.qrState === LoginPageState.Scanned ? "check_circle" : "refresh"
                                color: loginState.qrState === LoginPageState.Scanned ? "#FFC107" : ZuvoTheme.onSurfaceVariant
                            }
                            // The card stays white in both themes: dark texts.
                            Label {
                                objectName: "qrOverlayTitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: loginState.qrOverlayTitle
                                font.pixelSize: 16 * ZuvoTheme.fontScale
                                font.bold: true
                                color: "#1C1E22"
                            }
                            Label {
                                objectName: "qrOverlaySubtitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                // A new line after each comma: Chinese text
                                // would otherwise break inside a phrase.
                                text: loginState.qrOverlaySubtitle.replace(/，/g, "，\n")
                                font.pixelSize: 13 * ZuvoTheme.fontScale
                                color: "#68707C"
                            }
                            Item {
                                width: 1
                                height: 4
                                visible: refreshButton.visible
                            }
                            ZuvoFilledButton {
                                id: refreshButton
                                objectName: "qrRefreshButton"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: loginState.qrOverlayButton.length > 0
                                text: loginState.qrOverlayButton
                                backgroundColor: ZuvoTheme.secondaryContainer
                                foregroundColor: ZuvoTheme.onSecondaryContainer
                                onClicked: loginState.refreshQrTicket()
                            }
                        }
                    }
                }
                Label {
                    objectName: "qrMessage"
                    width: parent.width
                    visible: loginState.qrMessage.length > 0 && loginState.qrState !== LoginPageState.Error
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: loginState.qrMessage
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.error
                }
                Label {
                    objectName: "qrInstruction"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: loginState.qrInstruction
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                ZuvoTextButton {
                    objectName: "smsModeButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "短信验证码登录"
                    onClicked: loginState.showSmsSection()
                }
            }

            // SMS code and password section.
            Column {
                id: smsSection
                objectName: "smsSection"
                visible: loginState.smsMode
                width: parent.width
                spacing: 12

                ZuvoTextField {
                    objectName: "login-phone"
                    visible: !loginState.passwordMode
                    width: parent.width
                    label: "手机号"
                    leadingIcon: "phone_iphone"
                    trailingIcon: loginState.phoneValid ? "check_circle" : ""
                    trailingIconColor: ZuvoTheme.primary
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    maximumLength: 11
                    text: loginState.phone
                    onTextChanged: loginState.phone = text
                }
                Row {
                    visible: !loginState.passwordMode
                    width: parent.width
                    spacing: 10

                    ZuvoTextField {
                        objectName: "login-code"
                        width: parent.width - sendButton.width - parent.spacing
                        label: "短信验证码"
                        leadingIcon: "message"
                        inputMethodHints: Qt.ImhDigitsOnly
                        maximumLength: 6
                        text: loginState.code
                        onTextChanged: loginState.code = text
                        onAccepted: {
                            page.clearFocus()
                            loginState.smsSubmit()
                        }
                    }
                    ZuvoOutlinedButton {
                        id: sendButton
                        objectName: "sendCodeButton"
                        anchors.verticalCenter: parent.verticalCenter
                        height: 48
                        width: Math.max(implicitWidth, 116)
                        text: loginState.sendCodeLabel
                        enabled: loginState.canSendCode
                        onClicked: loginState.sendCode()
                    }
                }
                ZuvoTextField {
                    objectName: "login-account"
                    visible: loginState.passwordMode
                    width: parent.width
                    label: "账号"
                    hint: "手机号 / 邮箱"
                    leadingIcon: "person"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: loginState.account
                    onTextChanged: loginState.account = text
                }
                ZuvoTextField {
                    objectName: "login-password"
                    visible: loginState.passwordMode
                    width: parent.width
                    label: "密码"
                    leadingIcon: "lock"
                    echoMode: TextInput.Password
                    passwordCharacter: "•"
                    inputMethodHints: Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    text: loginState.password
                    onTextChanged: loginState.password = text
                    onAccepted: {
                        page.clearFocus()
                        loginState.passwordSubmit()
                    }
                }

                ZuvoTextButton {
                    id: instanceToggle
                    objectName: "instanceToggle"
                    text: "自定义实例"
                    leftPadding: 8
                    rightPadding: 36
                    onClicked: loginState.toggleShowInstance()

                    ZuvoIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: loginState.showInstance ? "keyboard_arrow_up" : "keyboard_arrow_down"
                        color: instanceToggle.foregroundColor
                    }
                }
                ZuvoTextField {
                    objectName: "login-instance"
                    visible: loginState.showInstance
                    width: parent.width
                    label: "实例地址"
                    hint: loginState.defaultHost
                    leadingIcon: "dns"
                    trailingIcon: "lock"
                    readOnly: true
                    text: loginState.instanceText
                }
                Label {
                    objectName: "authError"
                    visible: loginState.authError.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: loginState.authError
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.error
                }
                ZuvoFilledButton {
                    objectName: "loginSubmit"
                    width: parent.width
                    height: 48
                    enabled: !loginState.busy
                    text: loginState.busy ? "" : "登 录"
                    onClicked: {
                        page.clearFocus()
                        loginState.submit()
                    }

                    BusyIndicator {
                        objectName: "loginBusy"
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: loginState.busy
                        running: visible
                    }
                }
                ZuvoTextButton {
                    objectName: "passwordModeButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: loginState.passwordMode ? "使用短信验证码登录" : "使用账号密码登录"
                    onClicked: {
                        page.clearFocus()
                        loginState.togglePasswordMode()
                    }
                }
                ZuvoTextButton {
                    objectName: "qrModeButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "扫码登录"
                    onClicked: {
                        page.clearFocus()
                        loginState.showQrSection()
                    }
                }
            }

            Label {
                objectName: "autoRegisterNote"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "首次登录即自动注册，免密码一键进入"
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                objectName: "legalNotice"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: loginState.legalRightsNotice + "\n" + loginState.legalRegistrationNumber
                font.pixelSize: 12 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }
}
