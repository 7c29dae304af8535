#pragma once

#include <QByteArray>

// The window of the voice tests: a page stack whose first page carries the
// voice bar, with the functions the channel lists call for a voice channel.
inline const QByteArray voiceWindowQml = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
import Zuvo.State

ApplicationWindow {
    // What the channel lists call for a voice channel.
    function joinVoice(channelId) { AppState.voice.joinVoiceWithRationale(channelId) }
    function inCall(channelId) {
        return AppState.voice.state.established && AppState.voice.state.channelId === channelId
    }
    width: 420
    height: 760
    visible: true
    StackView {
        id: nav
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Rectangle {
            color: ZuvoTheme.surface
            VoiceBar {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                session: AppState
                navigator: nav
            }
        }
    }
}
)";
