import QtQuick
import QtQuick.Controls
import Zuvo

// An information page: a dimmed introduction, then a scrolling list of cards
// (each {title, rows} or {title, text}).
ZuvoPage {
    id: page

    property string introduction: ""
    property var cards: []

    ListView {
        id: list
        objectName: "infoList"
        anchors.fill: parent
        clip: true
        topMargin: 8
        bottomMargin: 24
        spacing: 12
        model: page.cards
        ScrollBar.vertical: ZuvoScrollBar {}

        // The header is built apart from this page; its text comes from here.
        Binding {
            target: list.headerItem
            property: "introduction"
            value: page.introduction
        }
        header: Item {
            id: listHeader
            property string introduction: ""
            width: ListView.view.width
            height: intro.implicitHeight + 16

            Label {
                id: intro
                x: 16
                width: parent.width - 32
                text: listHeader.introduction
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }
        delegate: InfoCard {
            required property var modelData
            x: 16
            width: ListView.view.width - 32
            title: modelData.title
            rows: modelData.rows ? modelData.rows : []
            text: modelData.text ? modelData.text : ""
        }
    }
}
