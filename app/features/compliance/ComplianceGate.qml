import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zuvo

// The agreement screen shown until the user accepts the user agreement and
// the privacy policy. accepted() follows once the acceptance is stored.
ZuvoPage {
    id: gate
    objectName: "complianceGate"

    property alias service: gateState.service
    property alias officialHost: gateState.officialHost
    signal accepted()

    ComplianceGateState {
        id: gateState
        onAccepted: gate.accepted()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        ScrollBar.vertical: ZuvoScrollBar {}

        Column {
            id: column
            width: Math.min(flick.width - 48, 520)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (flick.contentHeight - implicitHeight) / 2)
            spacing: 16

            Image {
                id: logo
                objectName: "complianceLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                source: "qrc:/qt/qml/Zuvo/assets/images/zuvo_logo.jpg"
                sourceSize.width: 176
                sourceSize.height: 176
                fillMode: Image.PreserveAspectCrop
                layer.enabled: true
                // The effect takes the size of the logo.
                layer.effect: OpacityMask {
                    id: logoMask
                    maskSource: Rectangle {
                        width: logoMask.width
                        height: logoMask.height
                        radius: 20
                    }
                }
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "欢迎使用 ZUVONelu"
                font.pixelSize: 22 * ZuvoTheme.fontScale
                font.bold: true
                color: ZuvoTheme.onSurface
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: "为了保障您的合法权益，使用前请阅读并同意以下协议："
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Label {
                objectName: "complianceRules"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                lineHeight: 1.35
                text: "· 平台对违法违规和不良信息零容忍：禁止发布色情低俗、暴力血腥、赌博诈骗、辱骂骚扰、涉未成年人等内容，一经发现将立即删除并封禁账号；\n"
                      + "· 您可通过消息长按菜单或用户主页的「举报」「屏蔽」入口反馈违规内容，我们将在 24 小时内核查处理；\n"
                      + "· 我们仅收集实现产品功能所必需的最小化个人信息；\n"
                      + "· 聊天内容经加密通道传输，仅用于提供即时通讯服务；\n"
                      + "· 您有权查询、更正、删除个人信息及注销账号。"
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter

                ZuvoTextButton {
                    objectName: "termsButton"
                    text: "《用户协议》"
                    onClicked: gateState.openTerms()
                }
                ZuvoTextButton {
                    objectName: "privacyButton"
                    text: "《隐私政策》"
                    onClicked: gateState.openPrivacy()
                }
            }
            ZuvoFilledButton {
                objectName: "acceptButton"
                width: parent.width
                height: 48
                text: "同意并继续"
                onClicked: gateState.accept()
            }
            ZuvoTextButton {
                objectName: "refuseButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "不同意"
                onClicked: exitDialog.open()
            }
        }
    }

    ZuvoDialog {
        id: exitDialog
        objectName: "exitConfirmDialog"
        title: "退出 ZUVONelu？"
        dismissible: false
        // Leaving asks the platform to end the application; nothing is stored.
        onFinished: result => {
            if (result === true)
                Qt.quit()
        }

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: "不同意《用户协议》与《隐私政策》将无法使用本应用，确定退出吗？"
            font.pixelSize: 14 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }

        actions: [
            ZuvoTextButton {
                objectName: "exitBack"
                text: "返回"
                onClicked: exitDialog.done(false)
            },
            ZuvoTextButton {
                objectName: "exitConfirm"
                text: "退出"
                foregroundColor: ZuvoTheme.error
                onClicked: exitDialog.done(true)
            }
        ]
    }
}
