import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// The report form for a user or a message: nine reasons, an optional
// description and the sending; then the confirmation.
IosSheet {
    id: sheet

    required property var session
    required property string targetType
    required property string targetId
    required property string preview

    heightRatio: 0.85

    ReportSheetState {
        id: report
        objectName: "reportSheetState"
        session: sheet.session
        targetType: sheet.targetType
        targetId: sheet.targetId
        preview: sheet.preview
    }

    ColumnLayout {
        objectName: "reportForm"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 16
        visible: !report.done
        spacing: 8

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight
            clip: true
            onMovementStarted: detail.focus = false

            Column {
                id: form
                width: parent.width
                spacing: 12

                Label {
                    text: "举报"
                    font.pixelSize: 18 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    width: parent.width
                    text: "请选择举报理由，我们将在核实后依规处理。恶意举报可能影响您的账号使用。"
                    wrapMode: Text.Wrap
                    font.pixelSize: 13 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
                Rectangle {
                    objectName: "reportPreview"
                    visible: report.previewText.length > 0
                    width: parent.width
                    height: previewLabel.implicitHeight + 20
                    radius: 10
                    color: ZuvoTheme.surfaceContainerHigh

                    Label {
                        id: previewLabel
                        objectName: "reportPreviewText"
                        anchors.fill: parent
                        anchors.margins: 10
                        text: report.previewText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: 13 * ZuvoTheme.fontScale
                        color: ZuvoTheme.onSurfaceVariant
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: report.reasonCodes
                        // A chip is built apart from this sheet and cannot see
                        // its ids: its label, its state and what a tap does
                        // are handed to it here.
                        onItemAdded: (index, chip) => {
                            chip.label = report.reasonLabels[index]
                            chip.selected = Qt.binding(() => report.reason === chip.modelData)
                            chip.clicked.connect(() => report.reason = chip.modelData)
                        }

                        AbstractButton {
                            id: chip
                            required property string modelData
                            property string label: ""
                            property bool selected: false
                            objectName: "reasonChip_" + modelData
                            implicitHeight: 32
                            implicitWidth: chipLabel.implicitWidth + 24
                            background: Rectangle {
                                radius: 8
                                color: chip.selected ? ZuvoTheme.primary : "transparent"
                                border.width: chip.selected ? 0 : 1
                                border.color: ZuvoTheme.outlineVariant
                            }
                            contentItem: Label {
                                id: chipLabel
                                textFormat: Text.PlainText
                                text: chip.label
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 13 * ZuvoTheme.fontScale
                                color: chip.selected ? ZuvoTheme.onPrimary : ZuvoTheme.onSurface
                            }
                        }
                    }
                }
                TextArea {
                    id: detail
                    objectName: "reportDetail"
                    width: parent.width
                    placeholderText: "补充说明（选填）：可描述具体情况"
                    placeholderTextColor: ZuvoTheme.onSurfaceVariant
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurface
                    // The filled box keeps the text off its edges.
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    // Up to three lines show; more scroll inside the form.
                    height: Math.min(implicitHeight, 3 * font.pixelSize * 1.4 + topPadding + bottomPadding)
                    background: Rectangle {
                        radius: 10
                        color: ZuvoTheme.surfaceContainerHighest
                    }
                    onTextChanged: {
                        const limited = report.limitDetail(text)
                        if (limited.length < text.length)
                            remove(limited.length, text.length)
                    }
                }
            }
        }

        Label {
            objectName: "reportError"
            Layout.fillWidth: true
            visible: report.error.length > 0
            text: report.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13 * ZuvoTheme.fontScale
            color: ZuvoTheme.error
        }
        Label {
            objectName: "reportReasonMissing"
            visible: report.reason.length === 0
            text: "请选择举报理由后提交"
            font.pixelSize: 12 * ZuvoTheme.fontScale
            color: ZuvoTheme.onSurfaceVariant
        }
        ZuvoFilledButton {
            objectName: "reportSubmit"
            Layout.fillWidth: true
            enabled: report.reason.length > 0 && !report.submitting
            text: report.submitting ? "提交中…" : "提交举报"
            iconName: report.submitting ? "" : "outlined_flag"
            onClicked: {
                detail.focus = false
                report.submit(detail.text)
            }

            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.horizontalCenter
                anchors.rightMargin: 40
                width: 20
                height: 20
                visible: report.submitting
                running: visible
            }
        }
    }

    ColumnLayout {
        objectName: "reportDone"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 16
        visible: report.done
        spacing: 12

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: doneColumn.implicitHeight
            clip: true

            Column {
                id: doneColumn
                width: parent.width
                topPadding: 32
                spacing: 12

                ZuvoIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    name: "check_circle_outline"
                    color: ZuvoTheme.primary
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "举报已提交"
                    font.pixelSize: 18 * ZuvoTheme.fontScale
                    font.weight: Font.Bold
                    color: ZuvoTheme.onSurface
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "平台已收到你的举报，我们将在 24 小时内核查处理。"
                    font.pixelSize: 14 * ZuvoTheme.fontScale
                    color: ZuvoTheme.onSurfaceVariant
                }
            }
        }
        ZuvoFilledButton {
            objectName: "reportFinish"
            Layout.fillWidth: true
            text: "完成"
            onClicked: sheet.done(undefined)
        }
    }
}
