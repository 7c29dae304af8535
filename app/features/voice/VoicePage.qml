import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo
import Zuvo.Base
import Zuvo.State

// The voice call: its participants as a grid and its five controls. Pops
// itself when an established call ends; minimising keeps the call.
Page {
    id: page
    objectName: "voicePage"

    required property AppState session

    padding: 0
    background: Rectangle { color: ZuvoTheme.surface }

    VoiceCallView {
        id: call
        objectName: "voiceCallView"
        session: page.session
        onCallEnded: {
            if (page.StackView.view && page.StackView.index > 0)
                page.StackView.view.pop()
        }
        onNotice: text => SnackBar.show(text)
    }

    Component {
        id: tipSheet
        VoiceTipSheet {
            onFinished: destroy()
        }
    }

    IosContextMenu {
        id: participantMenu
        objectName: "participantMenu"
    }
    Component {
        id: menuAction
        IosContextAction {}
    }

    // The participant menu, with what the call and the snapshot say now.
    function openParticipantMenu(identity, name, globalPoint) {
        const entries = call.participantActions(identity)
        participantMenu.header = name
        const actions = []
        for (const entry of entries) {
            const action = menuAction.createObject(participantMenu, {
                label: entry.label, icon: entry.icon, destructive: entry.destructive }) as IosContextAction
            action.tap.connect(() => call.runParticipantAction(page, identity, entry.action, entry.done))
            actions.push(action)
        }
        participantMenu.actions = actions
        participantMenu.openAt(globalPoint)
    }

    header: Rectangle {
        implicitHeight: 56
        color: ZuvoTheme.surface

        ToolButton {
            objectName: "minimizeButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "最小化"
            contentItem: ZuvoIcon {
                implicitWidth: 24
                implicitHeight: 24
                name: "keyboard_arrow_down"
                color: ZuvoTheme.onSurface
            }
            onClicked: {
                if (page.StackView.view && page.StackView.index > 0)
                    page.StackView.view.pop()
            }
        }

        Column {
            anchors.centerIn: parent
            width: parent.width - 120
            Label {
                objectName: "voiceTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: call.state.channelName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZuvoTheme.onSurface
                font.pixelSize: 16 * ZuvoTheme.fontScale
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "voiceSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: call.pageSubtitle
                textFormat: Text.PlainText
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 12 * ZuvoTheme.fontScale
            }
        }

        ToolButton {
            objectName: "tipButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            enabled: call.state.established
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "打赏Nelu币"
            onClicked: (tipSheet.createObject(page, { session: page.session }) as VoiceTipSheet).open()
            contentItem: ZuvoIcon {
                implicitWidth: 24
                implicitHeight: 24
                name: "monetization_on"
                color: ZuvoTheme.primary
                opacity: parent.enabled ? 1 : 0.38
            }
        }
    }

    Label {
        objectName: "voiceEmptyText"
        anchors.centerIn: grid
        visible: grid.count === 0
        text: call.emptyText
        textFormat: Text.PlainText
        color: ZuvoTheme.onSurfaceVariant
        font.pixelSize: 14 * ZuvoTheme.fontScale
    }

    VoiceParticipantGrid {
        id: grid
        objectName: "participantGrid"
        anchors.fill: parent
        anchors.margins: 20
        // The last column's gap lies beyond the 20 px edge.
        anchors.rightMargin: 20 - 12
        anchors.bottomMargin: controls.height + 40
        clip: true
        session: page.session
        model: call.participants
        delegate: VoiceParticipantTile {
            id: participantTile
            readonly property VoiceParticipantGrid view: GridView.view as VoiceParticipantGrid
            session: view.session
            width: view.cellWidth - 12
            height: view.cellHeight - 18
            onLongPressed: point => page.openParticipantMenu(participantTile.identity,
                                                             participantTile.displayName, point)
        }
    }

    RowLayout {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        anchors.bottomMargin: 28

        VoiceCtrlButton {
            objectName: "micControl"
            Layout.fillWidth: true
            iconName: call.state.micEnabled ? "mic" : "mic_off"
            label: call.state.micEnabled ? "静音" : "取消静音"
            active: !call.state.micEnabled
            onTapped: call.toggleMic()
        }
        VoiceCtrlButton {
            objectName: "handControl"
            Layout.fillWidth: true
            iconName: "pan_tool"
            label: call.state.handRaised ? "放下" : "举手"
            active: call.state.handRaised
            onTapped: call.toggleHand()
        }
        VoiceCtrlButton {
            objectName: "speakerControl"
            Layout.fillWidth: true
            iconName: call.state.speakerOn ? "volume_up" : "volume_off"
            label: call.state.speakerOn ? "扬声器开" : "扬声器关"
            active: !call.state.speakerOn
            onTapped: call.toggleSpeaker()
        }
        VoiceCtrlButton {
            objectName: "ainsControl"
            Layout.fillWidth: true
            iconName: "auto_fix_high"
            label: call.state.ainsEnabled ? "AI降噪开" : "AI降噪关"
            active: call.state.ainsEnabled
            onTapped: call.toggleAins()
        }
        VoiceCtrlButton {
            objectName: "hangUpControl"
            Layout.fillWidth: true
            iconName: "call_end"
            label: "挂断"
            destructive: true
            onTapped: call.leave()
        }
    }
}
