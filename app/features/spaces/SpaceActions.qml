import QtQuick
import QtQuick.Controls
import Zuvo

// The actions on a space, its categories and channels, with their menus,
// sheets and dialogs. Place one where they are offered (the compact channel
// panel, the desktop workspace); its notices show while it exists. Spaces
// are given as the snapshot's space value (id, name, ownerId, discoverable).
Item {
    id: spaceActions

    required property AppState session
    // Where pages (the audit log) are pushed.
    property StackView navigator: null

    // ---- Helpers ----

    // Opens a popup made from component (a dialog or sheet with finished())
    // and ends it once finished, after onFinished(result).
    function openPopup(component, properties, onFinished) {
        const popup = component.createObject(spaceActions, properties)
        popup.finished.connect(result => {
            if (onFinished)
                onFinished(result)
            popup.destroy()
        })
        popup.open()
        return popup
    }

    function _notice(ok, notice) {
        if (notice.length > 0)
            SnackBar.show(notice)
    }

    // Requests whose dialog has closed already report here.
    SpaceOperation {
        id: spaceRequests
        objectName: "spaceRequests"
        session: spaceActions.session
        onFinished: (ok, notice) => spaceActions._notice(ok, notice)
    }
    CategoryOperation {
        id: categoryRequests
        session: spaceActions.session
        onFinished: (ok, notice) => spaceActions._notice(ok, notice)
    }
    ChannelOperation {
        id: channelRequests
        session: spaceActions.session
        onFinished: (ok, notice) => spaceActions._notice(ok, notice)
    }
    InviteLink {
        id: inviteChannels
        session: spaceActions.session
    }

    // ---- The space menu and its actions ----

    function showServerMenu(space) {
        openPopup(spaceMenu, { session: session, serverId: space.id }, action => {
            switch (action) {
            case "invite": inviteToServer(space); break
            case "publicId": showSpacePublicIdSheet(space); break
            case "notify": showServerNotifySheet(space); break
            case "createChannel": createChannelSheet(space); break
            case "createCategory": createCategory(space); break
            case "rename": renameServer(space); break
            case "icon": changeSpacePicture(space, false); break
            case "banner": changeSpacePicture(space, true); break
            case "invites": showInviteManageSheet(space); break
            case "delete": confirmLeaveOrDelete(space, true); break
            case "leave": confirmLeaveOrDelete(space, false); break
            case "roles": showRoleManagementSheet(space); break
            case "bans": showBanListSheet(space); break
            case "auditLog":
                if (navigator)
                    navigator.push(auditLogPage, { session: session, serverId: space.id })
                break
            }
        })
    }

    function inviteToServer(space) {
        const channelId = inviteChannels.inviteChannel(space.id)
        if (channelId.length === 0) {
            SnackBar.show("该空间暂无文字频道，无法生成邀请")
            return
        }
        openPopup(inviteDialog, { session: session, spaceName: space.name, channelId: channelId,
                                  shareContext: spaceActions })
    }

    function showSpacePublicIdSheet(space) {
        openPopup(publicIdSheet, { space: space, panelHeight: 340 })
    }

    function showServerNotifySheet(space) {
        openPopup(notifySheet, { session: session, serverId: space.id, panelHeight: 360 })
    }

    // The notification level of a space channel or a direct message.
    function showNotifySheet(channelId) {
        openPopup(notifySheet, { session: session, channelId: channelId, panelHeight: 360 })
    }

    function createChannelSheet(space) {
        openPopup(createChannel, { session: session, serverId: space.id })
    }

    function createCategory(space) {
        openPopup(nameDialog, {
            title: "创建分组", hint: "分组名称", verb: "创建",
            operationComponent: categoryOperation, operationProperties: { session: session },
            submit: (operation, text) => operation.createCategory(space.id, text)
        })
    }

    function renameServer(space) {
        openPopup(nameDialog, {
            title: "空间设置", hint: "空间名称", text: space.name,
            operationComponent: spaceOperation, operationProperties: { session: session },
            submit: (operation, text) => operation.renameSpace(space.id, text)
        })
    }

    // Picks a picture for the space's icon (or banner); the outcome is a
    // notice.
    function changeSpacePicture(space, banner) {
        spaceRequests.changePicture(space.id, banner)
    }

    function confirmLeaveOrDelete(space, deleting) {
        openPopup(confirmDialog, {
            title: deleting ? "删除空间" : "离开空间",
            message: deleting
                ? "确定删除「" + space.name + "」吗？空间内所有频道和消息将永久删除，无法恢复。"
                : "确定离开「" + space.name + "」吗？离开后将无法再查看该空间内容。",
            confirmText: deleting ? "删除" : "离开"
        }, confirmed => {
            if (confirmed === true)
                spaceRequests.leaveOrDelete(space.id, deleting)
        })
    }

    function showRoleManagementSheet(space) {
        const sheet = openPopup(roleSheet, { session: session, serverId: space.id, heightRatio: 0.7 })
        sheet.permissionsRequested.connect(roleId => {
            if (!navigator)
                return
            const page = navigator.push(rolePermissionsPage,
                                        { session: session, serverId: space.id, roleId: roleId })
            // The sheet lies beneath the page: once the page closes (saved
            // or not) the roles show again.
            page.StackView.removed.connect(() => spaceActions.showRoleManagementSheet(space))
        })
    }

    function showBanListSheet(space) {
        openPopup(banSheet, { session: session, serverId: space.id, heightRatio: 0.7 })
    }

    function showInviteManageSheet(space) {
        openPopup(inviteSheet, { session: session, space: space, heightRatio: 0.7 })
    }

    // ---- Categories and channels ----

    function showCategorySheet(serverId, categoryId, title) {
        openPopup(categorySheet, { title: title }, choice => {
            if (choice === "rename")
                renameCategory(serverId, categoryId, title)
            else if (choice === "delete")
                confirmDeleteCategory(serverId, categoryId)
        })
    }

    function showCreateCategoryDialog(serverId) {
        createCategory({ id: serverId })
    }

    function renameCategory(serverId, categoryId, title) {
        openPopup(nameDialog, {
            title: "重命名分组", text: title,
            operationComponent: categoryOperation, operationProperties: { session: session },
            submit: (operation, text) => operation.renameCategory(serverId, categoryId, text)
        })
    }

    function confirmDeleteCategory(serverId, categoryId) {
        openPopup(confirmDialog, {
            title: "删除分组",
            message: "删除分组后，分组内的频道将移至「其他」。",
            confirmText: "删除"
        }, confirmed => {
            if (confirmed === true)
                categoryRequests.deleteCategory(serverId, categoryId)
        })
    }

    function showCreateChannelDialog(serverId, categoryId, voice) {
        openPopup(nameDialog, {
            title: voice ? "创建语音频道" : "创建文字频道", hint: "频道名称", verb: "创建",
            showCounter: false, enterSubmits: true,
            operationComponent: categoryOperation, operationProperties: { session: session },
            submit: (operation, text) => operation.createChannelIn(serverId, categoryId, text, voice)
        })
    }

    // The context menu of a channel at a global point, from the panel's
    // menu values (ChannelMenu).
    function showChannelMenu(menu, globalPoint) {
        const popup = channelMenu.createObject(spaceActions, { menu: menu })
        popup.chosen.connect(action => {
            switch (action) {
            case "notify": showNotifySheet(menu.channelId); break
            case "favourite": session.favorites.toggleFavorite(menu.channelId); break
            case "rename": renameChannel(menu.channelId, menu.name); break
            case "describe": editChannelDescription(menu.channelId, menu.description); break
            case "permissions":
                if (navigator)
                    navigator.push(channelPermissionsPage,
                                   { session: session, channelId: menu.channelId })
                break
            case "delete": confirmDeleteChannel(menu.channelId, menu.name); break
            }
        })
        popup.closed.connect(() => popup.destroy())
        popup.openAt(globalPoint)
    }

    function renameChannel(channelId, name) {
        openPopup(nameDialog, {
            title: "修改频道名称", hint: "名称", text: name, showCounter: false, enterSubmits: true,
            operationComponent: channelOperation, operationProperties: { session: session },
            submit: (operation, text) => operation.renameChannel(channelId, text)
        })
    }

    function editChannelDescription(channelId, description) {
        openPopup(descriptionDialog, {
            session: session, channelId: channelId, text: description
        })
    }

    function confirmDeleteChannel(channelId, name) {
        openPopup(confirmDialog, {
            title: "删除频道",
            message: "确定删除「" + name + "」吗？频道内的历史消息将无法找回。",
            confirmText: "删除"
        }, confirmed => {
            if (confirmed === true)
                channelRequests.deleteChannel(channelId, name)
        })
    }

    // ---- Components ----

    // The name dialog makes its operation from these, with the session.
    Component { id: spaceOperation; SpaceOperation {} }
    Component { id: categoryOperation; CategoryOperation {} }
    Component { id: channelOperation; ChannelOperation {} }
    Component { id: spaceMenu; SpaceMenuSheet {} }
    Component { id: nameDialog; NameDialog {} }
    Component { id: confirmDialog; ConfirmDialog {} }
    Component { id: inviteDialog; SpaceInviteDialog {} }
    Component { id: publicIdSheet; PublicIdSheet {} }
    Component { id: notifySheet; NotifySheet {} }
    Component { id: createChannel; CreateChannelSheet {} }
    Component { id: roleSheet; RoleSheet {} }
    Component { id: auditLogPage; AuditLogPage {} }
    Component { id: rolePermissionsPage; RolePermissionsPage {} }
    Component { id: channelPermissionsPage; ChannelPermissionsPage {} }
    Component { id: banSheet; BanSheet {} }
    Component { id: inviteSheet; InviteManageSheet {} }
    Component { id: descriptionDialog; DescriptionDialog {} }
    Component { id: categorySheet; CategorySheet {} }
    Component {
        id: channelMenu
        IosContextMenu {
            id: contextMenu
            required property var menu
            // The action tapped; the menu's owner carries it out.
            signal chosen(string action)
            header: menu.header
            actions: menu.canManage ? [notifyAction, favouriteAction, renameAction, describeAction,
                                       permissionsAction, deleteAction]
                                    : [notifyAction, favouriteAction]

            IosContextAction {
                id: notifyAction
                label: contextMenu.menu.levelTitle
                icon: contextMenu.menu.silenced ? "notifications_off" : "notifications"
                onTap: contextMenu.chosen("notify")
            }
            IosContextAction {
                id: favouriteAction
                label: contextMenu.menu.favourite ? "取消收藏" : "收藏频道"
                icon: contextMenu.menu.favourite ? "star" : "star_border"
                onTap: contextMenu.chosen("favourite")
            }
            IosContextAction {
                id: renameAction
                label: "修改频道名称"
                icon: "edit"
                onTap: contextMenu.chosen("rename")
            }
            IosContextAction {
                id: describeAction
                label: "修改频道描述"
                icon: "description"
                onTap: contextMenu.chosen("describe")
            }
            IosContextAction {
                id: permissionsAction
                label: "频道权限"
                icon: "shield"
                onTap: contextMenu.chosen("permissions")
            }
            IosContextAction {
                id: deleteAction
                label: "删除频道"
                icon: "delete_outline"
                destructive: true
                onTap: contextMenu.chosen("delete")
            }
        }
    }
}
