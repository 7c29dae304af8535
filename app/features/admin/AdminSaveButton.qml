import QtQuick
import Zuvo

// The app bar's "保存" of an administration page; "保存中…" and disabled
// while saving.
ZuvoTextButton {
    required property bool saving

    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: 8
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    text: saving ? "保存中…" : "保存"
    enabled: !saving
}
