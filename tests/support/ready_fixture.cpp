#include "ready_fixture.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTimer>
#include <boost/json.hpp>
#include <chrono>
#include <stdexcept>

namespace zuvo::testing {

namespace {

QCoro::Task<void> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(1));
    co_await timer;
}

QCoro::Task<ServerMembersRaw> memberList(std::shared_ptr<FakeChatServer> server, QString serverId)
{
    server->memberListRequests.append(serverId);
    co_await nextTurn();
    if (server->failMemberLists)
        throw std::runtime_error("member list refused");
    co_return server->memberLists.value(serverId);
}

QCoro::Task<StoatUser> user(std::shared_ptr<FakeChatServer> server, QString userId)
{
    server->userRequests.append(userId);
    co_await nextTurn();
    if (!server->users.contains(userId))
        throw std::runtime_error("no such user");
    co_return StoatUser::fromJson(server->users.value(userId));
}

} // namespace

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

ReadySync::Fetchers FakeChatServer::fetchers(std::shared_ptr<FakeChatServer> server)
{
    ReadySync::Fetchers fetchers;
    fetchers.serverMembersRaw = [server](QString serverId) {
        return memberList(server, std::move(serverId));
    };
    fetchers.user = [server](QString userId) {
        return user(server, std::move(userId));
    };
    return fetchers;
}

void applyFrame(ReadySync &sync, const boost::json::object &event)
{
    EventRouter router;
    QObject::connect(&router, &EventRouter::snapshotEvent, &sync, &ReadySync::applyEvent);
    router.route(event);
}

} // namespace zuvo::testing
