import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo

// Where a space's channels would be when no space is selected: "发现" shows
// the official space, the configured recommendations and creators; "热门"
// shows its placeholder.
Item {
    id: discovery
    objectName: "communityDiscovery"

    required property AppState session
    property bool popular: false
    // Where the search page is pushed.
    property StackView navigator: null

    CommunityDiscoveryState {
        id: discoveryState
        objectName: "communityDiscoveryState"
        session: discovery.session
        popular: discovery.popular
        onNotice: text => SnackBar.show(text)
    }

    component SectionTitle: Label {
        color: ZuvoTheme.onSurface
        font.pixelSize: 16 * ZuvoTheme.fontScale
        font.weight: 700
    }

    component GreenDot: Rectangle {
        width: 6
        height: 6
        radius: 3
        color: "#3BA55D"
    }

    // A horizontally scrolling row of recommendation cards.
    component RecommendationRow: ColumnLayout {
        id: row
        property string title: ""
        property var cards: null
        readonly property real cardWidth: Math.max(132, Math.min(210, width * 0.46))
        readonly property real coverHeight: cardWidth * 0.57
        readonly property int count: rowList.count

        spacing: 10

        SectionTitle {
            text: row.title
        }
        ListView {
            id: rowList
            Layout.fillWidth: true
            Layout.preferredHeight: row.coverHeight + 28 + 36 * ZuvoTheme.fontScale
            orientation: ListView.Horizontal
            spacing: 10
            clip: true
            model: row.cards

            // The delegates of this file are made in its context, so this file's
            // ids resolve in them; qmllint 6.4 flags each such read, hence
            // "qmllint disable unqualified" on those lines.
            delegate: AbstractButton {
                id: card
                required property string name
                required property string description
                required property string spaceId
                required property string coverUrl
                required property string iconUrl

                width: row.cardWidth // qmllint disable unqualified
                height: ListView.view.height
                hoverEnabled: spaceId.length > 0
                enabled: true
                onClicked: {
                    if (spaceId.length > 0)
                        discoveryState.openSpace(spaceId) // qmllint disable unqualified
                }
                background: Rectangle {
                    radius: 12
                    color: ZuvoTheme.surfaceContainer
                    border.color: card.hovered ? ZuvoTheme.primary : "transparent"
                }
                contentItem: ColumnLayout {
                    spacing: 6
                    DiscoveryCover {
                        Layout.fillWidth: true
                        Layout.preferredHeight: row.coverHeight // qmllint disable unqualified
                        radius: 12
                        url: card.coverUrl
                    }
                    RowLayout {
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        spacing: 8
                        DiscoveryIcon {
                            size: 34
                            url: card.iconUrl
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: card.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: ZuvoTheme.onSurface
                                font.pixelSize: 14 * ZuvoTheme.fontScale
                                font.weight: 600
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                visible: card.description.length > 0
                                spacing: 4
                                GreenDot {}
                                Label {
                                    Layout.fillWidth: true
                                    text: card.description
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: ZuvoTheme.onSurfaceVariant
                                    font.pixelSize: 12 * ZuvoTheme.fontScale
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // One list row: picture, name and description, and "进入" when the card
    // names a space.
    component CommunityRow: RowLayout {
        id: listRow
        // "进入" was tapped.
        signal openRequested(string spaceId)
        required property string name
        required property string description
        required property string spaceId
        required property string iconUrl

        width: ListView.view ? ListView.view.width : parent.width
        spacing: 12

        DiscoveryIcon {
            size: 46
            url: listRow.iconUrl
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                GreenDot {
                    visible: listRow.description.length === 0
                }
                Label {
                    Layout.fillWidth: true
                    text: listRow.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurface
                    font.pixelSize: 15 * ZuvoTheme.fontScale
                    font.weight: 600
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: listRow.description.length > 0
                spacing: 6
                GreenDot {}
                Label {
                    Layout.fillWidth: true
                    text: listRow.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZuvoTheme.onSurfaceVariant
                    font.pixelSize: 12 * ZuvoTheme.fontScale
                }
            }
        }
        ZuvoOutlinedButton {
            objectName: "enter_" + listRow.spaceId
            visible: listRow.spaceId.length > 0
            text: "进入"
            onClicked: listRow.openRequested(listRow.spaceId)
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: 20
            width: parent.width - 40
            spacing: 18

            Item {
                Layout.preferredHeight: 4
            }
            // Popular mode.
            SectionTitle {
                visible: discovery.popular
                text: "热门"
                font.pixelSize: 22 * ZuvoTheme.fontScale
            }
            Label {
                objectName: "noPopular"
                visible: discovery.popular
                text: "暂无热门社区"
                color: ZuvoTheme.onSurfaceVariant
            }

            // Discovery mode.
            RowLayout {
                Layout.fillWidth: true
                visible: !discovery.popular
                SectionTitle {
                    Layout.fillWidth: true
                    text: "发现"
                    font.pixelSize: 22 * ZuvoTheme.fontScale
                }
                AbstractButton {
                    id: searchButton
                    objectName: "discoverySearch"
                    implicitWidth: 40
                    implicitHeight: 40
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "全局搜索"
                    onClicked: {
                        if (discovery.navigator)
                            discovery.navigator.push(searchPage, { session: discovery.session })
                    }
                    background: Rectangle {
                        radius: width / 2
                        color: ZuvoTheme.onSurface
                        opacity: searchButton.pressed ? 0.12 : (searchButton.hovered ? 0.08 : 0)
                    }
                    contentItem: Item {
                        ZuvoIcon {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            name: "search"
                            color: ZuvoTheme.onSurface
                        }
                    }
                }
            }
            // The official space.
            AbstractButton {
                id: officialCard
                objectName: "officialSpaceCard"
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                visible: !discovery.popular
                hoverEnabled: true
                onClicked: discoveryState.openOfficialSpace()
                background: DiscoveryCover {
                    radius: 16
                    url: discoveryState.officialBannerUrl
                }
                contentItem: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        gradient: Gradient {
                            GradientStop { position: 0.3; color: "transparent" }
                            GradientStop { position: 1; color: "#B0000000" }
                        }
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        spacing: 2
                        Label {
                            textFormat: Text.PlainText
                            text: discoveryState.officialSpaceName
                            color: "white"
                            font.pixelSize: 18 * ZuvoTheme.fontScale
                            font.weight: 700
                        }
                        Label {
                            text: "7 个频道"
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                        }
                    }
                    Rectangle {
                        objectName: "officialGoPill"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        width: goLabel.implicitWidth + 20
                        height: 24
                        radius: 12
                        color: Qt.rgba(0, 0, 0, 0.75)
                        Label {
                            id: goLabel
                            anchors.centerIn: parent
                            text: "去看看"
                            font.pixelSize: 12 * ZuvoTheme.fontScale
                            color: "white"
                        }
                    }
                }
            }
            RecommendationRow {
                objectName: "officialRow"
                Layout.fillWidth: true
                visible: !discovery.popular && count > 0
                title: "官方推荐"
                cards: discoveryState.officialCards
            }
            RecommendationRow {
                objectName: "popularRow"
                Layout.fillWidth: true
                visible: !discovery.popular && count > 0
                title: "热门推荐"
                cards: discoveryState.popularCards
            }
            // Creators.
            ColumnLayout {
                objectName: "creatorsSection"
                Layout.fillWidth: true
                visible: !discovery.popular
                         && (creators.count > 0 || discoveryState.creatorsCoverUrl.length > 0)
                spacing: 10
                SectionTitle {
                    text: "主播达人"
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: creatorColumn.implicitHeight + 24
                    radius: 14
                    color: ZuvoTheme.surfaceContainer
                    ColumnLayout {
                        id: creatorColumn
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        DiscoveryCover {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 96
                            radius: 10
                            url: discoveryState.creatorsCoverUrl
                        }
                        Repeater {
                            id: creators
                            model: discoveryState.creatorCards
                            onItemAdded: (index, item) => item.openRequested.connect(spaceId => discoveryState.openSpace(spaceId))
                            delegate: CommunityRow {
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
            SectionTitle {
                visible: !discovery.popular
                text: "其他推荐"
            }
            Label {
                objectName: "noOtherCards"
                visible: !discovery.popular && others.count === 0
                text: "暂无其他推荐"
                color: ZuvoTheme.onSurfaceVariant
            }
            Repeater {
                id: others
                model: discovery.popular ? null : discoveryState.otherCards
                onItemAdded: (index, item) => item.openRequested.connect(spaceId => discoveryState.openSpace(spaceId))
                delegate: CommunityRow {
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.preferredHeight: 20
            }
        }
    }

    Component {
        id: searchPage
        GlobalSearchPage {}
    }
}
