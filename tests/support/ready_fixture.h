#pragma once

#include "core/api/stoat_client.h"
#include "core/models/stoat_user.h"
#include "core/ws/event_client.h"
#include "standin_server.h"
#include "state/ready/ready_sync.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <memory>

namespace zuvo::testing {

ReadyData readyDataFromFile(const QString &path);

// The small snapshot of tests/data/ready/snapshot.json: users u1 (the
// signed-in user), u2, u3; spaces s1 (owned by u1) and s2; channels c1, c2
// (s1), c3 and c4 (s2, c4 not listed by it), the DM d1; members s1:u1,
// s1:u2, s2:u1, s2:u3. Inline: the data folder is known to test programs.
#ifdef ZUVO_TEST_DATA_DIR
inline ReadyData readyFixture()
{
    return readyDataFromFile(QStringLiteral(ZUVO_TEST_DATA_DIR "/ready/snapshot.json"));
}
#endif

boost::json::object jsonObject(const char *text);
// A list of a Ready as a frame sends it.
boost::json::array jsonArray(const QList<boost::json::object> &objects);
boost::json::array jsonArray(const QList<ReadyMember> &members);
// Hands the event to the sync as the session's event router would.
void applyFrame(ReadySync &sync, const boost::json::object &event);
// A member list answer from two JSON arrays of objects.
ServerMembersRaw memberListOf(const char *members, const char *users);

// Member lists and users that the sync fetches, served by a stand-in chat
// server to `client`; every request is logged in the order it arrived.
struct ChatServerFixture
{
    ChatServerFixture();

    QHash<QString, ServerMembersRaw> memberLists; // space id -> members and users
    QHash<QString, boost::json::object> users; // user id -> user object
    bool failMemberLists = false;
    QStringList memberListRequests;
    QStringList userRequests;
    StandinServer server;
    std::unique_ptr<StoatClient> client;
};

} // namespace zuvo::testing
