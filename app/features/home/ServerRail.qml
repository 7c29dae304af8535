import QtQuick
import QtQuick.Controls
import Zuvo

// The compact space rail, 68 px wide: the two discovery entries, a divider,
// then "创建或加入空间" and one icon per joined space.
Rectangle {
    id: rail
    objectName: "serverRail"

    required property ServerRailModel model
    required property bool popular
    signal discoveryChosen(bool popular)
    // "创建或加入空间" was tapped.
    signal createSpaceRequested()

    implicitWidth: 68
    color: ZuvoTheme.surfaceContainerLowest

    Column {
        id: top
        y: 8
        width: parent.width

        // The components and delegates of this file are made in its context,
        // so this file's ids resolve in them; qmllint 6.4 flags each such
        // read, hence "qmllint disable unqualified" on those lines.
        Repeater {
            model: [{ label: "发现", icon: "explore", popular: false },
                    { label: "热门", icon: "whatshot", popular: true }]

            CommunityRailEntry {
                required property var modelData
                objectName: "railEntry_" + (modelData.popular ? "popular" : "discover")
                label: modelData.label
                iconName: modelData.icon
                selected: rail.model.shownSpaceId.length === 0 && rail.popular === modelData.popular // qmllint disable unqualified
                onTapped: rail.discoveryChosen(modelData.popular) // qmllint disable unqualified
            }
        }
        Item {
            width: parent.width
            height: 16
            ZuvoDivider {
                anchors.verticalCenter: parent.verticalCenter
                x: 14
                width: parent.width - 28
            }
        }
    }

    ListView {
        objectName: "serverRailList"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        topMargin: 4
        bottomMargin: 4
        clip: true
        model: rail.model
        header: CommunityRailEntry {
            objectName: "railCreateSpace"
            label: "创建或加入空间"
            iconName: "add"
            selected: false
            onTapped: rail.createSpaceRequested() // qmllint disable unqualified
        }
        delegate: ServerIcon {
            selected: serverId === rail.model.shownSpaceId // qmllint disable unqualified
            onTapped: rail.model.select(serverId) // qmllint disable unqualified
        }
    }
}
