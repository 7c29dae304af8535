import QtQuick
import QtQuick.Controls
import Zuvo

// One override target ("@default" or a role): a header that opens and
// closes it, and when open a row per permission with inherit / allow / deny.
Column {
    id: tile

    required property ChannelPermissionsState editor
    required property string name
    required property string targetKey
    required property bool isDefault
    required property color dotColor
    required property string subtitle
    // Per row of the editor, 0 inherit, 1 allow, 2 deny.
    required property var states
    property bool expanded: false

    // One of a permission's three choices.
    component Segment: AbstractButton {
        id: segment
        required property int value
        required property bool chosen
        width: 52
        height: 32
        background: Rectangle {
            radius: 6
            color: segment.chosen
                   ? (segment.value === 2 ? ZuvoTheme.errorContainer : ZuvoTheme.secondaryContainer)
                   : "transparent"
            border.color: ZuvoTheme.outlineVariant
        }
        contentItem: Label {
            textFormat: Text.PlainText
            text: segment.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: segment.chosen && segment.value === 2 ? ZuvoTheme.onErrorContainer
                                                         : ZuvoTheme.onSurface
        }
    }

    objectName: "overrideTile_" + targetKey

    ItemDelegate {
        id: header
        objectName: "overrideTileHeader_" + tile.targetKey
        width: parent.width
        height: 64
        onClicked: tile.expanded = !tile.expanded
        background: Rectangle {
            color: ZuvoTheme.onSurface
            opacity: header.pressed ? 0.08 : 0
        }
        contentItem: Item {
            Rectangle {
                id: dot
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: 28
                height: 28
                radius: 14
                color: tile.isDefault ? ZuvoTheme.onSurfaceVariant
                     : (tile.dotColor.valid ? tile.dotColor : ZuvoTheme.primary)
            }
            Column {
                anchors.left: dot.right
                anchors.leftMargin: 16
                anchors.right: arrow.left
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    width: parent.width
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Label {
                    objectName: "overrideSubtitle_" + tile.targetKey
                    textFormat: Text.PlainText
                    width: parent.width
                    text: tile.subtitle
                    elide: Text.ElideRight
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
            ZuvoIcon {
                id: arrow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                name: tile.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"
                color: ZuvoTheme.onSurfaceVariant
            }
        }
    }

    Repeater {
        model: tile.expanded ? tile.editor.rowLabels : []
        delegate: Item {
            id: row
            required property string modelData
            required property int index
            // The tile, which ids of the file do not reach inside the delegate.
            readonly property OverrideTile owner: parent as OverrideTile
            readonly property int bit: owner.editor.rowBits[index]
            readonly property int tri: owner.states[index]
            width: owner.width
            height: 52
            Label {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: segments.left
                text: row.modelData
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurface
            }
            Row {
                id: segments
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                Segment {
                    objectName: "tri_" + row.owner.targetKey + "_" + row.bit + "_0"
                    text: "继承"
                    value: 0
                    chosen: row.tri === 0
                    onClicked: row.owner.editor.setTri(row.owner.targetKey, row.bit, 0)
                }
                Segment {
                    objectName: "tri_" + row.owner.targetKey + "_" + row.bit + "_1"
                    text: "允许"
                    value: 1
                    chosen: row.tri === 1
                    onClicked: row.owner.editor.setTri(row.owner.targetKey, row.bit, 1)
                }
                Segment {
                    objectName: "tri_" + row.owner.targetKey + "_" + row.bit + "_2"
                    text: "拒绝"
                    value: 2
                    chosen: row.tri === 2
                    onClicked: row.owner.editor.setTri(row.owner.targetKey, row.bit, 2)
                }
            }
        }
    }
    ZuvoDivider { width: parent.width }
}
