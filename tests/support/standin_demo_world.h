#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>

namespace zuvo::testing {

// The demo world of the development server in the chat server's shapes:
// its people, two spaces with their channels, roles and members, a direct
// message and a group, and the history of every text channel. The Ready
// frame, the chat routes and the space routes are all seeded from one
// world, so their ids agree.
struct DemoWorld
{
    QString selfId; // the demo account
    QString peerId; // the friend who answers in peerChannelId
    QString peerChannelId; // the direct message of the demo account and peerId
    QString inviteCode; // an invite to the official space

    // The demo account first; "relationship" as the demo account sees them.
    QList<boost::json::object> users;
    QList<boost::json::object> servers;
    // The spaces' channels, then the direct message and the group.
    QList<boost::json::object> channels;
    QList<boost::json::object> members;
    // Grouped by channel, each channel's oldest first.
    QList<boost::json::object> messages;
    // Link previews of the addresses the messages hold: address → embed.
    boost::json::object embeds;
};

// Message ids carry times of the last days before `now`, so messages sent
// from now on sort after them.
DemoWorld demoWorld(const QDateTime &now = QDateTime::currentDateTimeUtc());

// The Ready frame of a world: its users, spaces, channels (each that has
// messages with the id of its newest as "last_message_id") and members.
boost::json::object readyFrameOf(const DemoWorld &world);

} // namespace zuvo::testing
