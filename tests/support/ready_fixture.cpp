#include "ready_fixture.h"

#include "stoat_client_fixture.h"

#include <QFile>
#include <boost/json.hpp>
#include <stdexcept>

namespace zuvo::testing {

ReadyData readyDataFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing ready fixture");
    const QByteArray bytes = file.readAll();
    return ReadyData::fromJson(
        boost::json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())))
            .as_object());
}

boost::json::object jsonObject(const char *text)
{
    return boost::json::parse(text).as_object();
}

boost::json::array jsonArray(const QList<boost::json::object> &objects)
{
    return boost::json::array(objects.begin(), objects.end());
}

boost::json::array jsonArray(const QList<ReadyMember> &members)
{
    boost::json::array array;
    // The dereference requires that each member carries its object.
    for (const ReadyMember &member : members)
        array.emplace_back(*member.object());
    return array;
}

ServerMembersRaw memberListOf(const char *members, const char *users)
{
    ServerMembersRaw raw;
    const boost::json::value memberArray = boost::json::parse(members);
    for (const boost::json::value &member : memberArray.as_array())
        raw.members.append(member.as_object());
    const boost::json::value userArray = boost::json::parse(users);
    for (const boost::json::value &user : userArray.as_array())
        raw.users.append(user.as_object());
    return raw;
}

ChatServerFixture::ChatServerFixture()
{
    // qFatal ends the program, since no request of the client could be answered.
    if (!server.start())
        qFatal("stand-in server cannot listen");
    server.route("GET", QStringLiteral("/api/servers/:id/members"),
                 [this](const StandinRequest &request) {
                     const QString spaceId = request.params.value(QStringLiteral("id"));
                     // Logged before the failure switch is read, so refused requests count as
                     // well.
                     memberListRequests.append(spaceId);
                     if (failMemberLists)
                         return StandinReply::error(500, "InternalError");
                     // A space without an entry gets two empty lists with a success status,
                     // whereas an unknown user gets 404 below.
                     const ServerMembersRaw list = memberLists.value(spaceId);
                     boost::json::array members;
                     for (const boost::json::object &member : list.members)
                         members.push_back(member);
                     boost::json::array users;
                     for (const boost::json::object &user : list.users)
                         users.push_back(user);
                     return StandinReply::json(
                         boost::json::object { { "members", members }, { "users", users } });
                 });
    server.route("GET", QStringLiteral("/api/users/:id"), [this](const StandinRequest &request) {
        const QString userId = request.params.value(QStringLiteral("id"));
        userRequests.append(userId);
        const auto user = users.constFind(userId);
        if (user == users.cend())
            return StandinReply::error(404, "NotFound");
        return StandinReply::json(*user);
    });
    client = makeStandinClient(server.host());
}

void applyFrame(ReadySync &sync, const boost::json::object &event)
{
    // The router lives only for this call, and its connection to the sync ends with it.
    EventRouter router;
    QObject::connect(&router, &EventRouter::snapshotEvent, &sync, &ReadySync::applyEvent);
    router.route(event);
}

} // namespace zuvo::testing
