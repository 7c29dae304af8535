import QtQuick
import QtQuick.Controls
import Zuvo

// "我的举报": the signed-in user's reports and their processing state, with
// pull-to-refresh, a refresh button and page-wise loading.
ZuvoPage {
    id: page
    objectName: "myReportsPage"

    required property var session

    barTitle: "我的举报"

    MyReportsModel {
        id: reports
        objectName: "myReportsModel"
        session: page.session
    }

    AbstractButton {
        id: refreshButton
        objectName: "reportsRefresh"
        parent: page.header
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 40
        height: 40
        enabled: !reports.loading
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: "刷新"
        onClicked: reports.reload()
        background: Rectangle {
            radius: width / 2
            color: ZuvoTheme.onSurface
            opacity: refreshButton.pressed ? 0.12 : (refreshButton.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            ZuvoIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "refresh"
                color: refreshButton.enabled ? ZuvoTheme.onSurface : Qt.alpha(ZuvoTheme.onSurface, 0.38)
            }
        }
    }

    ListView {
        id: list
        objectName: "reportsList"
        anchors.fill: parent
        // Always scrollable, so that a short list can be pulled.
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        topMargin: pulling ? 48 : 0
        spacing: 10
        model: reports
        ScrollBar.vertical: ZuvoScrollBar {}

        // Pulled further than this past the top edge reloads.
        readonly property bool pulling: reports.loading && refreshPending
        property bool refreshPending: false
        onVerticalOvershootChanged: {
            if (verticalOvershoot < -64 && !refreshPending) {
                refreshPending = true
                reports.reload()
            }
        }
        Connections {
            target: reports
            function onLoadingChanged() {
                if (!reports.loading)
                    list.refreshPending = false
            }
        }
        // The header and the footer are built apart from this page: they
        // read the reports through the view and get the pull flag from here.
        Binding {
            target: list.headerItem
            property: "refreshPending"
            value: list.refreshPending
        }
        Binding {
            target: list.footerItem
            property: "refreshPending"
            value: list.refreshPending
        }

        header: Column {
            id: listHeader
            readonly property MyReportsModel source: ListView.view.model
            property bool refreshPending: false
            width: ListView.view.width
            padding: 16
            spacing: 12

            BusyIndicator {
                objectName: "reportsPullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listHeader.refreshPending
                running: visible
            }
            Label {
                width: parent.width - 32
                text: "仅展示你提交的举报及屏蔽时自动提交的举报。下拉可刷新处理结果。"
                wrapMode: Text.Wrap
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
            Label {
                objectName: "reportsEmpty"
                width: parent.width - 32
                visible: !listHeader.source.loading && listHeader.source.count === 0
                         && listHeader.source.error.length === 0
                horizontalAlignment: Text.AlignHCenter
                topPadding: 32
                text: "暂无举报记录"
                font.pixelSize: 14 * ZuvoTheme.fontScale
                color: ZuvoTheme.onSurfaceVariant
            }
        }

        delegate: Rectangle {
            id: card
            required property string title
            required property string status
            required property string reason
            required property string targetId
            required property string submittedAt
            required property string result
            objectName: "reportCard"
            x: 16
            width: ListView.view.width - 32
            height: cardColumn.implicitHeight + 28
            radius: 12
            color: ZuvoTheme.surfaceContainerLow
            border.width: 1
            border.color: ZuvoTheme.outlineVariant

            Column {
                id: cardColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 6

                Label {
                    objectName: "reportTitle"
                    textFormat: Text.PlainText
                    text: card.title
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    textFormat: Text.PlainText
                    text: "状态：" + card.status
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Label {
                    width: parent.width
                    text: "理由：" + card.reason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
                Label {
                    width: parent.width
                    text: "对象 ID：" + card.targetId
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    objectName: "reportTime"
                    textFormat: Text.PlainText
                    visible: card.submittedAt.length > 0
                    text: "提交时间：" + card.submittedAt
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Label {
                    width: parent.width
                    text: card.result
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                }
            }
        }

        footer: Column {
            id: listFooter
            readonly property MyReportsModel source: ListView.view.model
            property bool refreshPending: false
            width: ListView.view.width
            topPadding: 12
            bottomPadding: 24
            spacing: 8

            Label {
                objectName: "reportsError"
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listFooter.source.error.length > 0
                text: listFooter.source.error
                font.pixelSize: 13 * ZuvoTheme.fontScale
                color: ZuvoTheme.error
            }
            ZuvoTextButton {
                objectName: "reportsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listFooter.source.error.length > 0
                enabled: !listFooter.source.loading
                text: "重试"
                onClicked: listFooter.source.retry()
            }
            BusyIndicator {
                objectName: "reportsLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listFooter.source.loading && !listFooter.refreshPending
                running: visible
            }
            ZuvoTextButton {
                objectName: "reportsMore"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listFooter.source.hasMore && !listFooter.source.loading
                         && listFooter.source.error.length === 0
                text: "加载更多"
                onClicked: listFooter.source.loadMore()
            }
        }
    }
}
