import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The preview card of a message's first web address; no space at all
// until a preview is there.
Rectangle {
    id: card
    objectName: "linkPreview"

    required property AppState session
    required property string url

    visible: preview.shown
    implicitHeight: visible ? content.implicitHeight + 16 : 0
    implicitWidth: 420
    radius: 8
    color: ZuvoTheme.surfaceContainerLow

    LinkPreview {
        id: preview
        session: card.session
        url: card.url
    }

    Rectangle {
        width: 4
        height: parent.height
        radius: 2
        color: preview.accent.valid ? preview.accent : ZuvoTheme.primary
    }

    ColumnLayout {
        id: content
        x: 14
        y: 8
        width: parent.width - 22
        spacing: 4

        Label {
            Layout.fillWidth: true
            visible: preview.hasSiteName
            text: preview.siteName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZuvoTheme.onSurfaceVariant
            font.pixelSize: 12 * ZuvoTheme.fontScale
        }
        Label {
            Layout.fillWidth: true
            visible: preview.hasTitle
            text: preview.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: ZuvoTheme.primary
            font.pixelSize: 14 * ZuvoTheme.fontScale
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            visible: preview.description.length > 0
            text: preview.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: ZuvoTheme.onSurface
            font.pixelSize: 13 * ZuvoTheme.fontScale
        }
        CachedImage {
            id: image
            Layout.fillWidth: true
            Layout.preferredHeight: status === Image.Ready ? 160 : 0
            visible: preview.imageUrl.length > 0 && status === Image.Ready
            url: preview.imageUrl
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 840
        }
    }

    TapHandler {
        onTapped: Qt.openUrlExternally(preview.target)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
