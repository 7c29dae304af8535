import QtQuick
import QtQuick.Controls
import Zuvo

// The audit log of one space: who did what, to whom, when and why; filters
// by action types and by actor, pages on near the end, pull to reload.
ZuvoPage {
    id: page
    objectName: "auditLogPage"

    required property var session
    required property string serverId

    barTitle: "审计日志"

    AuditLogModel {
        id: log
        objectName: "auditLogModel"
        session: page.session
        serverId: page.serverId
    }

    Row {
        id: filters
        x: 16
        y: 8
        width: parent.width - 32
        spacing: 12
        ZuvoOutlinedButton {
            objectName: "auditTypeButton"
            width: (filters.width - filters.spacing) / 2
            iconName: "filter_list"
            text: log.typeButtonLabel
            enabled: !log.loading
            onClicked: typeSheet.open()
        }
        ZuvoOutlinedButton {
            objectName: "auditActorButton"
            width: (filters.width - filters.spacing) / 2
            iconName: "person"
            text: log.actorButtonLabel
            enabled: !log.loading
            onClicked: {
                log.loadActors()
                actorSheet.open()
            }
        }
    }

    Item {
        id: area
        anchors.top: filters.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "auditLoading"
            anchors.centerIn: parent
            visible: log.loading
            running: visible
        }

        Column {
            objectName: "auditFailed"
            anchors.centerIn: parent
            visible: !log.loading && log.failed
            spacing: 12
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "加载失败，请检查网络或权限"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }
            ZuvoFilledButton {
                objectName: "auditRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                backgroundColor: ZuvoTheme.secondaryContainer
                foregroundColor: ZuvoTheme.onSecondaryContainer
                text: "重试"
                onClicked: log.reload()
            }
        }

        ListView {
            id: list
            objectName: "auditList"
            anchors.fill: parent
            visible: !log.loading && !log.failed
            clip: true
            model: log
            // Always scrollable, so that a short list can be pulled.
            boundsBehavior: Flickable.DragOverBounds
            boundsMovement: Flickable.StopAtBounds
            ScrollBar.vertical: ZuvoScrollBar {}

            onVerticalOvershootChanged: {
                if (verticalOvershoot < -64 && !log.loading)
                    log.reload()
            }
            // The next page when less than 400 px remain below the view.
            onContentYChanged: {
                if (contentHeight - (contentY - originY) - height < 400)
                    log.loadMore()
            }

            header: Item {
                id: emptyHeader
                readonly property AuditLogModel entries: ListView.view.model as AuditLogModel
                width: ListView.view.width
                height: entries.count === 0 ? 160 : 0
                Label {
                    objectName: "auditEmpty"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: emptyHeader.entries.count === 0
                    text: "没有匹配的审计记录"
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                }
            }
            footer: Item {
                readonly property AuditLogModel entries: ListView.view.model as AuditLogModel
                width: ListView.view.width
                height: entries.hasMore && entries.count > 0 ? 50 : 0
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    visible: parent.height > 0
                    running: visible
                }
            }

            delegate: Item {
                id: row
                required property string title
                required property string subtitle
                required property string icon
                required property string entryId
                objectName: "auditRow_" + entryId
                width: ListView.view.width
                height: Math.max(56, text.implicitHeight + 20)

                ZuvoIcon {
                    id: glyph
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: row.icon
                    color: ZuvoTheme.onSurfaceVariant
                }
                Column {
                    id: text
                    anchors.left: glyph.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Label {
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurface
                    }
                    Label {
                        width: parent.width
                        visible: row.subtitle.length > 0
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                ZuvoDivider {
                    anchors.bottom: parent.bottom
                    width: parent.width
                }
            }
        }
    }

    AuditTypeSheet {
        id: typeSheet
        choices: log.typeChoices
        current: log.typeFilter
        onFinished: result => {
            if (result !== undefined)
                log.setTypeFilter(result)
        }
    }

    MemberPickerSheet {
        id: actorSheet
        title: "操作者"
        members: log.actors
        onFinished: result => {
            if (result !== undefined)
                log.setActorFilter(result)
        }
    }
}
