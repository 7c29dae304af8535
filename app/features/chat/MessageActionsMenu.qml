import QtQuick
import QtQuick.Controls
import Zuvo

// The action menu of a message: open it with openFor(message id, a global
// point, or undefined for the default place). Deleting asks first;
// forwarding opens the channel picker.
Item {
    id: root
    objectName: "messageActions"

    required property ChatViewState chat
    property string messageId: ""
    property var pool: []

    function openFor(messageId, globalPoint) {
        const menu = root.chat.actions.menu(messageId);
        if (menu.entries.length === 0)
            return;
        root.messageId = messageId;
        // Entries are kept and reused: the menu's rows may still read the
        // ones of the last opening.
        while (root.pool.length < menu.entries.length) {
            const entry = entryComponent.createObject(root) as MessageMenuEntry;
            entry.tap.connect(() => root.run(entry.action));
            root.pool.push(entry);
        }
        const shown = [];
        for (let i = 0; i < menu.entries.length; ++i) {
            const entry = root.pool[i];
            entry.action = menu.entries[i].action;
            entry.label = menu.entries[i].label;
            entry.icon = menu.entries[i].icon;
            entry.destructive = menu.entries[i].destructive;
            shown.push(entry);
        }
        contextMenu.header = menu.header;
        contextMenu.actions = shown;
        let point = globalPoint;
        if (point === undefined) {
            const window = root.Window.window;
            point = Qt.point(window.x + window.width / 2, window.y + window.height / 3);
        }
        contextMenu.openAt(point);
    }

    function run(action) {
        const actions = root.chat.actions;
        switch (action) {
        case "reply":
            root.chat.composer.startReply(root.messageId);
            break;
        case "edit":
            root.chat.composer.startEdit(root.messageId);
            break;
        case "pin":
            actions.togglePin(root.messageId);
            break;
        case "forward":
            // Made for each use: its channel list is read when it opens.
            (forwardPicker.createObject(root, {
                target: root.messageId,
                session: root.chat.session,
                openChannelId: root.chat.channelId
            }) as ForwardPickerSheet).open();
            break;
        case "copy":
            actions.copy(root.messageId);
            break;
        case "copyLink":
            actions.copyLink(root.messageId);
            break;
        case "report":
            actions.report(root.messageId);
            break;
        case "share":
            actions.share(root.messageId, root);
            break;
        case "saveImages":
            actions.saveImages(root.messageId);
            break;
        case "delete":
            deleteDialog.open();
            break;
        }
    }

    Component {
        id: entryComponent

        MessageMenuEntry {}
    }

    IosContextMenu {
        id: contextMenu
        objectName: "messageActionsMenu"
    }

    DeleteMessageDialog {
        id: deleteDialog
        property string target: ""
        onAboutToShow: target = root.messageId
        onFinished: result => {
            if (result === true)
                root.chat.actions.deleteMessage(target);
        }
    }

    Component {
        id: forwardPicker

        ForwardPickerSheet {
            property string target: ""
            onFinished: result => {
                if (result !== undefined)
                    root.chat.actions.forwardTo(result, target);
                destroy();
            }
        }
    }
}
