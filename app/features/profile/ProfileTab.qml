import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// "设置": the signed-in user's card and the settings groups in two columns
// (360 px on the left), each scrolling on its own.
ZuvoPage {
    id: page
    objectName: "profileTab"

    required property AppState session
    readonly property alias profileState: profile

    ProfileTabState {
        id: profile
        objectName: "profileTabState"
        session: page.session
        onNotice: text => SnackBar.show(text)
        onStatusSaved: statusDialogLoader.active = false
    }

    readonly property var themeRows: [
        { mode: ZuvoTheme.Dark, subtitle: "暗夜（黑黄）", title: "暗夜", explanation: "黑黄配色，沉浸式深色", icon: "dark_mode" },
        { mode: ZuvoTheme.Light, subtitle: "白天（白黄）", title: "白天", explanation: "白黄配色，明亮清爽", icon: "light_mode" },
        { mode: ZuvoTheme.System, subtitle: "跟随系统", title: "跟随系统", explanation: "按手机系统设置自动切换", icon: "phone_iphone" }
    ]
    readonly property var fontRows: [
        { scale: 0.85, title: "较小", explanation: "适合信息密度高的场景" },
        { scale: 1.0, title: "标准", explanation: "默认字体大小" },
        { scale: 1.15, title: "较大", explanation: "阅读更轻松" },
        { scale: 1.3, title: "特大", explanation: "适合视力较弱用户" }
    ]
    readonly property var dndPresets: [
        { label: "22:00 – 08:00", start: 1320, end: 480 },
        { label: "23:00 – 07:00", start: 1380, end: 420 },
        { label: "00:00 – 08:00", start: 0, end: 480 }
    ]

    // The navigator of the page that holds the tab: the tab itself is a
    // page of it, or sits inside one.
    function push(component, properties) {
        for (let item = page; item; item = item.parent) {
            if (item.StackView.view) {
                item.StackView.view.push(component, properties || {})
                return
            }
        }
    }

    function openEditSheet() {
        openSheet(editSheet, { session: page.session, profile: profile })
    }

    function openSheet(component, properties) {
        const sheet = component.createObject(page, properties || {})
        sheet.finished.connect(() => sheet.destroy())
        sheet.open()
        return sheet
    }

    function showPresenceSheet() {
        const rows = Array.from(profile.presenceChoices(), choice => ({
            value: choice.value, title: choice.label, explanation: choice.explanation,
            dotColor: choice.color,
            checked: choice.value === (profile.presence.length > 0 ? profile.presence : "Online")
        }))
        const sheet = openSheet(choiceSheet, { heading: "在线状态", choices: rows, panelHeight: 340 })
        sheet.finished.connect(value => { if (value !== undefined) profile.setPresence(value) })
    }

    function showDndSheet() {
        const off = profile.dndStart < 0
        const rows = [{ value: "off", title: "关闭", icon: "notifications_off", checked: off }]
        for (let i = 0; i < dndPresets.length; ++i) {
            const preset = dndPresets[i]
            rows.push({ value: i, title: preset.label, icon: "dark_mode",
                        checked: !off && profile.dndStart === preset.start && profile.dndEnd === preset.end })
        }
        rows.push({ value: "custom", title: "自定义…", icon: "schedule", checked: false })
        const sheet = openSheet(choiceSheet, { heading: "免打扰时段", note: "时段内不弹出应用内通知横幅（支持跨夜）",
                                               choices: rows, panelHeight: 380 })
        sheet.finished.connect(value => {
            if (value === "off")
                profile.setDnd(-1, -1)
            else if (value === "custom")
                pickDndWindow()
            else if (value !== undefined)
                profile.setDnd(dndPresets[value].start, dndPresets[value].end)
        })
    }

    function pickDndWindow() {
        const start = openSheet(timePicker, { title: "开始时间", initialMinute: 22 * 60 })
        start.finished.connect(startMinute => {
            if (startMinute === undefined)
                return
            const end = openSheet(timePicker, { title: "结束时间", initialMinute: 8 * 60 })
            end.finished.connect(endMinute => {
                if (endMinute !== undefined)
                    profile.setDnd(startMinute, endMinute)
            })
        })
    }

    function showSoundSheet() {
        const sheet = openSheet(choiceSheet, { heading: "通知声音", choices: [
            { value: true, title: "开启", icon: "volume_up", checked: profile.soundEnabled },
            { value: false, title: "关闭", icon: "volume_off", checked: !profile.soundEnabled }
        ] })
        sheet.finished.connect(value => { if (value !== undefined) profile.setSoundEnabled(value) })
    }

    function showThemeSheet() {
        const sheet = openSheet(choiceSheet, { heading: "主题模式", choices: themeRows.map(row => ({
            value: row.mode, title: row.title, explanation: row.explanation, icon: row.icon,
            checked: row.mode === profile.themeMode
        })) })
        sheet.finished.connect(value => { if (value !== undefined) profile.setThemeMode(value) })
    }

    function showFontSheet() {
        const sheet = openSheet(choiceSheet, { heading: "字体大小", choices: fontRows.map(row => ({
            value: row.scale, title: row.title, explanation: row.explanation, icon: "format_size",
            checked: row.scale === profile.fontScale
        })) })
        sheet.finished.connect(value => { if (value !== undefined) profile.setFontScale(value) })
    }

    function themeSubtitle() {
        for (const row of themeRows) {
            if (row.mode === profile.themeMode)
                return row.subtitle
        }
        return ""
    }

    Component {
        id: choiceSheet
        ChoiceSheet {}
    }
    Component {
        id: timePicker
        TimePickerDialog {}
    }
    Component {
        id: editSheet
        ProfileEditSheet {}
    }

    // "自定义状态": closes when the save ends, whatever its outcome. The
    // dialog asks for the save and its own unloading through signals, and
    // takes the current status from here.
    Loader {
        id: statusDialogLoader
        active: false
        sourceComponent: ZuvoDialog {
            id: statusDialog
            property bool saving: false
            property string statusText: ""
            signal saveRequested(string text)
            signal unloadRequested
            title: "自定义状态"
            Component.onCompleted: open()
            onFinished: {
                if (!saving)
                    unloadRequested()
            }
            ZuvoTextField {
                id: statusField
                objectName: "statusField"
                width: parent.width
                hint: "正在忙什么？留空则清除状态"
                maximumLength: 128
                text: statusDialog.statusText
                Component.onCompleted: forceActiveFocus()
            }
            Label {
                textFormat: Text.PlainText
                anchors.right: parent.right
                text: statusField.length + "/128"
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 11 * ZuvoTheme.fontScale
            }
            actions: [
                ZuvoTextButton {
                    text: "取消"
                    enabled: !statusDialog.saving
                    onClicked: statusDialog.done(undefined)
                },
                ZuvoFilledButton {
                    objectName: "saveStatus"
                    text: statusDialog.saving ? "保存中…" : "保存"
                    enabled: !statusDialog.saving
                    onClicked: {
                        statusDialog.saving = true
                        statusDialog.saveRequested(statusField.text)
                    }
                }
            ]
        }
    }
    Binding {
        target: statusDialogLoader.item
        property: "statusText"
        value: profile.statusText
    }
    Connections {
        target: statusDialogLoader.item
        function onSaveRequested(text) {
            profile.saveStatus(text)
        }
        function onUnloadRequested() {
            statusDialogLoader.active = false
        }
    }

    // "注销账号": asked first; a spinner that cannot be dismissed while the
    // call runs. It lives with this page, so it never outlives the home screen.
    Component {
        id: deleteDialog
        ZuvoDialog {
            id: confirmDelete
            title: "注销账号"
            dismissible: false
            Label {
                width: parent.width
                text: "注销后将永久删除您的账号、聊天记录、创建的群组、实名认证信息等全部个人数据，此操作不可撤销。\n\n确定继续吗？"
                wrapMode: Text.Wrap
                color: ZuvoTheme.onSurfaceVariant
                font.pixelSize: 14 * ZuvoTheme.fontScale
            }
            actions: [
                ZuvoTextButton {
                    text: "取消"
                    onClicked: confirmDelete.done(false)
                },
                ZuvoFilledButton {
                    objectName: "confirmDeleteAccount"
                    text: "确认注销"
                    backgroundColor: ZuvoTheme.error
                    foregroundColor: ZuvoTheme.onError
                    onClicked: confirmDelete.done(true)
                }
            ]
        }
    }
    Popup {
        objectName: "deletingAccountSpinner"
        parent: Overlays.dialogParent ? Overlays.dialogParent : (Overlay.overlay as Item)
        anchors.centerIn: parent
        visible: profile.deletingAccount
        modal: true
        closePolicy: Popup.NoAutoClose
        // The style's own shade is a light grey.
        Overlay.modal: Rectangle {
            color: Qt.alpha(ZuvoTheme.scrim, 0.54)
        }
        background: Rectangle {
            radius: 16
            color: ZuvoTheme.surfaceContainerHigh
        }
        contentItem: BusyIndicator {
            running: true
        }
    }

    Item {
        anchors.fill: parent
        anchors.margins: 24

        Label {
            id: heading
            text: "设置"
            color: ZuvoTheme.onSurface
            font.pixelSize: 24 * ZuvoTheme.fontScale
            font.weight: 800
        }

        ScrollView {
            id: leftColumn
            objectName: "profileCardsScroller"
            anchors.top: heading.bottom
            anchors.topMargin: 20
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: 360
            // The scroll bar runs beside the cards, not over their edge.
            rightPadding: ScrollBar.vertical.width
            contentWidth: availableWidth
            // Nothing scrolls sideways; an idle bar would take the clicks on
            // the lowest row.
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                objectName: "profileCards"
                width: leftColumn.availableWidth
                spacing: 12

                // The user card, or a card offering to load the profile again.
                Rectangle {
                    objectName: "userCard"
                    Layout.fillWidth: true
                    visible: profile.hasUser
                    implicitHeight: userRow.implicitHeight + 36
                    radius: 14
                    color: ZuvoTheme.surfaceContainer

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.openEditSheet()
                    }
                    RowLayout {
                        id: userRow
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 14

                        PresenceAvatar {
                            session: page.session
                            userId: profile.userId
                            username: profile.username
                            avatarId: profile.avatarId
                            presenceColor: profile.presenceColor
                            radius: 28
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: profile.username
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: ZuvoTheme.onSurface
                                font.pixelSize: 18 * ZuvoTheme.fontScale
                                font.weight: 700
                            }
                            Label {
                                objectName: "userCardStatus"
                                Layout.fillWidth: true
                                text: profile.statusText.length > 0 ? profile.statusText : "点击设置状态"
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.italic: profile.statusText.length === 0
                                color: profile.statusText.length > 0 ? ZuvoTheme.primary : ZuvoTheme.onSurfaceVariant
                                font.pixelSize: 13 * ZuvoTheme.fontScale
                            }
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: "ID: " + profile.userId
                                elide: Text.ElideRight
                                color: ZuvoTheme.onSurfaceVariant
                                font.pixelSize: 12 * ZuvoTheme.fontScale
                            }
                        }
                        Label {
                            text: "修改"
                            color: ZuvoTheme.onSurfaceVariant
                            font.pixelSize: 13 * ZuvoTheme.fontScale
                        }
                        ZuvoIcon {
                            implicitWidth: 20
                            implicitHeight: 20
                            name: "chevron_right"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                    }
                }
                Rectangle {
                    objectName: "missingUserCard"
                    Layout.fillWidth: true
                    visible: !profile.hasUser
                    implicitHeight: missingRow.implicitHeight + 32
                    radius: 16
                    color: ZuvoTheme.surfaceContainer

                    RowLayout {
                        id: missingRow
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12
                        ZuvoIcon {
                            implicitWidth: 28
                            implicitHeight: 28
                            name: "account_circle"
                            color: ZuvoTheme.onSurfaceVariant
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "账号已登录，个人资料暂未加载"
                            wrapMode: Text.Wrap
                            color: ZuvoTheme.onSurface
                        }
                        ZuvoTextButton {
                            objectName: "reloadProfile"
                            text: "重新加载"
                            onClicked: profile.refreshSelf()
                        }
                    }
                }
                WalletEntryCard {
                    Layout.fillWidth: true
                    session: page.session
                }

                SettingsGroup {
                    objectName: "accountGroup"
                    Layout.fillWidth: true
                    title: "账号"

                    SettingsTile {
                        visible: profile.hasUser
                        height: visible ? implicitHeight : 0
                        title: "在线状态"
                        subtitle: profile.presenceLabel
                        iconColor: profile.presenceColor
                        onActivated: page.showPresenceSheet()
                    }
                    SettingsTile {
                        objectName: "realnameRow"
                        title: "实名认证"
                        iconName: "credit_card"
                        onActivated: page.push(realnamePage, { session: page.session })
                    }
                    SettingsTile {
                        objectName: "statusRow"
                        title: "自定义状态"
                        iconName: "mood"
                        onActivated: statusDialogLoader.active = true
                    }
                    SettingsTile {
                        visible: profile.hasUser
                        height: visible ? implicitHeight : 0
                        title: "复制我的 ID"
                        iconName: "content_copy"
                        onActivated: profile.copyUserId()
                    }
                    SettingsTile {
                        title: "编辑资料"
                        subtitle: "头像 / 用户名"
                        iconName: "edit"
                        onActivated: {
                            if (profile.hasUser)
                                page.openEditSheet()
                        }
                    }
                }
                SettingsGroup {
                    objectName: "notificationGroup"
                    Layout.fillWidth: true
                    title: "通知"

                    SettingsTile {
                        objectName: "dndRow"
                        title: "免打扰时段"
                        subtitle: profile.dndLabel
                        iconName: "do_not_disturb"
                        onActivated: page.showDndSheet()
                    }
                    SettingsTile {
                        title: "通知声音"
                        subtitle: profile.soundEnabled ? "开启" : "关闭"
                        iconName: "volume_up"
                        onActivated: page.showSoundSheet()
                    }
                }
            }
        }

        ScrollView {
            id: rightColumn
            objectName: "profileSettingsScroller"
            anchors.top: leftColumn.top
            anchors.left: leftColumn.right
            anchors.leftMargin: 24
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            rightPadding: ScrollBar.vertical.width
            contentWidth: availableWidth
            // Nothing scrolls sideways; an idle bar would take the clicks on
            // the lowest row.
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                objectName: "profileSettings"
                width: rightColumn.availableWidth
                spacing: 12

                SettingsGroup {
                    objectName: "appearanceGroup"
                    Layout.fillWidth: true
                    title: "外观"

                    SettingsTile {
                        objectName: "themeRow"
                        title: "主题模式"
                        subtitle: page.themeSubtitle()
                        iconName: "palette"
                        onActivated: page.showThemeSheet()
                    }
                    SettingsTile {
                        objectName: "fontRow"
                        title: "字体大小"
                        subtitle: profile.fontScaleLabel
                        iconName: "format_size"
                        onActivated: page.showFontSheet()
                    }
                }
                SettingsGroup {
                    objectName: "appGroup"
                    Layout.fillWidth: true
                    title: "应用"

                    SettingsTile {
                        title: "我的举报"
                        subtitle: "查看举报进度和处理结果"
                        iconName: "outlined_flag"
                        onActivated: page.push(myReportsPage, { session: page.session })
                    }
                    SettingsTile {
                        id: shareRow
                        objectName: "shareAppRow"
                        title: "分享 ZUVONelu"
                        iconName: "share"
                        onActivated: ZuvoShare.show(shareRow,
                                                    ZuvoShare.application(page.session.instanceConfig))
                    }
                    SettingsTile {
                        title: "当前实例"
                        subtitle: profile.instanceHost
                        iconName: "dns"
                        tappable: false
                    }
                    SettingsTile {
                        title: "版本"
                        subtitle: profile.versionText
                        iconName: "info"
                        tappable: false
                    }
                    SettingsTile {
                        title: "意见反馈"
                        subtitle: profile.feedbackAddress
                        iconName: "feedback"
                        onActivated: profile.openFeedback()
                    }
                }
                SettingsGroup {
                    objectName: "legalGroup"
                    Layout.fillWidth: true
                    title: "法律"

                    SettingsTile {
                        title: "用户协议"
                        iconName: "description"
                        onActivated: profile.openLegal("/terms/")
                    }
                    SettingsTile {
                        title: "隐私政策"
                        iconName: "shield"
                        onActivated: profile.openLegal("/privacy/")
                    }
                    SettingsTile {
                        objectName: "deleteAccountRow"
                        title: "注销账号"
                        iconName: "person_remove"
                        onActivated: {
                            const dialog = page.openSheet(deleteDialog)
                            dialog.finished.connect(confirmed => {
                                if (confirmed === true)
                                    profile.deleteAccount()
                            })
                        }
                    }
                    SettingsTile {
                        title: "个人信息清单"
                        iconName: "checklist"
                        onActivated: page.push(personalInfoPage)
                    }
                    SettingsTile {
                        title: "权限调用清单"
                        iconName: "vpn_key"
                        onActivated: page.push(permissionListPage)
                    }
                }
                Rectangle {
                    objectName: "logoutCard"
                    Layout.fillWidth: true
                    implicitHeight: 52
                    radius: 14
                    color: ZuvoTheme.surfaceContainer

                    SettingsTile {
                        objectName: "logoutRow"
                        anchors.fill: parent
                        title: "退出登录"
                        iconName: "logout"
                        iconColor: ZuvoTheme.error
                        titleColor: ZuvoTheme.error
                        tappable: true
                        showChevron: false
                        onActivated: profile.logout()
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    spacing: 4

                    Label {
                        objectName: "versionFooter"
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: profile.versionText.length > 0 ? "ZUVONelu v" + profile.versionText : "ZUVONelu"
                        color: Qt.alpha(ZuvoTheme.onSurfaceVariant, 0.6)
                        font.pixelSize: 12 * ZuvoTheme.fontScale
                    }
                    Label {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: profile.legalNotice
                        color: Qt.alpha(ZuvoTheme.onSurfaceVariant, 0.5)
                        font.pixelSize: 11 * ZuvoTheme.fontScale
                    }
                }
            }
        }
    }

    Component {
        id: realnamePage
        RealnamePage {}
    }
    Component {
        id: myReportsPage
        MyReportsPage {}
    }
    Component {
        id: personalInfoPage
        PersonalInfoListPage {}
    }
    Component {
        id: permissionListPage
        PermissionListPage {}
    }
}
