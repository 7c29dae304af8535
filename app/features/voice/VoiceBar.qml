import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo
import Zuvo.Base
import Zuvo.State

// The thin strip at the bottom of both home layouts: a call being joined, a
// call in progress (tap to open the voice page) or a failed join. Takes no
// space while there is nothing to show.
Item {
    id: bar
    objectName: "voiceBar"

    required property AppState session
    // Where the voice page is pushed when the bar is tapped.
    property StackView navigator: null

    implicitHeight: call.barShown ? strip.implicitHeight : 0
    visible: call.barShown

    VoiceCallView {
        id: call
        session: bar.session
    }

    Component {
        id: voicePage
        VoicePage {}
    }

    Rectangle {
        id: strip
        anchors.fill: parent
        implicitHeight: Math.max(56, content.implicitHeight + 16)
        color: ZuvoTheme.surfaceContainer

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: ZuvoTheme.outlineVariant
        }

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 8

            MouseArea {
                objectName: "voiceBarOpen"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: texts.implicitHeight
                enabled: call.state.established
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: {
                    if (bar.navigator)
                        bar.navigator.push(voicePage, { session: bar.session })
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 10

                    BusyIndicator {
                        visible: call.state.connecting
                        running: visible
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        padding: 0
                    }
                    ZuvoIcon {
                        visible: !call.state.connecting
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        name: "mic"
                        color: call.state.error.length > 0 ? ZuvoTheme.error : ZuvoTheme.primary
                    }
                    Column {
                        id: texts
                        Layout.fillWidth: true
                        Label {
                            objectName: "voiceBarTitle"
                            width: parent.width
                            text: call.barTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ZuvoTheme.onSurface
                            font.pixelSize: 13 * ZuvoTheme.fontScale
                            font.weight: Font.DemiBold
                        }
                        Label {
                            objectName: "voiceBarSubtitle"
                            width: parent.width
                            visible: text.length > 0
                            text: call.barSubtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            color: call.state.error.length > 0 ? ZuvoTheme.error
                                                               : ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 11 * ZuvoTheme.fontScale
                        }
                    }
                }
            }

            ToolButton {
                objectName: "voiceBarMic"
                visible: call.state.established
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: call.state.micEnabled ? "静音" : "取消静音"
                implicitWidth: 40
                implicitHeight: 40
                contentItem: Item {
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: call.state.micEnabled ? "mic" : "mic_off"
                        color: ZuvoTheme.onSurface
                    }
                }
                onClicked: call.toggleMic()
            }
            ZuvoFilledButton {
                objectName: "voiceBarLeave"
                visible: call.state.established
                text: "离开"
                backgroundColor: ZuvoTheme.secondaryContainer
                foregroundColor: ZuvoTheme.onSecondaryContainer
                onClicked: call.leave()
            }
            ToolButton {
                objectName: "voiceBarClose"
                visible: !call.state.established && call.state.error.length > 0
                implicitWidth: 40
                implicitHeight: 40
                contentItem: Item {
                    ZuvoIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        name: "close"
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                onClicked: call.leave()
            }
        }
    }
}
