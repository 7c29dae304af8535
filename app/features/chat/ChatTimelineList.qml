import QtQuick
import Zuvo

// The list of a chat's messages. Its rows and its footer reach the chat's
// state through the list, as ids of the chat view do not reach into a
// delegate.
ListView {
    required property ChatViewState chat

    model: chat.timeline
}
