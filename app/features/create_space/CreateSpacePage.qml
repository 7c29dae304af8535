import QtQuick
import QtQuick.Controls
import Zuvo

// "创建空间" as a full page: free creation, the templates and joining.
ZuvoPage {
    id: page
    objectName: "createSpacePage"

    required property var session

    barTitle: "创建空间"

    CreateSpaceState {
        id: creator
        objectName: "createSpaceState"
        session: page.session
    }

    SpaceNameSheet {
        id: nameSheet
        creator: creator
        title: "自由创建"
        subtitle: "创建一个空白空间，之后可以随时添加频道与角色"
        onFinished: result => {
            if (result === true && page.StackView.view)
                page.StackView.view.pop()
        }
    }

    JoinSpaceDialog {
        id: joinDialog
        creator: creator
        onFinished: result => {
            if (result === true && page.StackView.view)
                page.StackView.view.pop()
        }
    }

    Component {
        id: previewPage
        TemplatePreviewPage {}
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ZuvoScrollBar {}

        CreateSpaceContent {
            id: content
            x: 20
            y: 16
            width: parent.width - 40
            templates: creator.templates
            onFreeRequested: {
                nameSheet.initialName = creator.defaultName(" 的空间")
                nameSheet.open()
            }
            onTemplateRequested: index => page.StackView.view.push(
                                     previewPage, { session: page.session, templateIndex: index })
            onJoinRequested: joinDialog.open()
        }
    }
}
