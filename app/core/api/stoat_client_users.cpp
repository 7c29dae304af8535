/*
 * Runs the account and relationship requests under /users as coroutines. A method builds a path
 * from selfPath or userPath, adds auth(), awaits one request on m_http, and then either parses the
 * answer with fromJson or drops it. The edits are PATCH requests on the own account whose bodies
 * name just the fields to change. Nothing is caught here, so a failed request or parse reaches
 * whoever awaits the task, and no client state is written.
 */
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

const QString selfPath = QStringLiteral("/users/@me");

// The id goes through pathSegment before it joins the path. Callers append suffixes such as
// /friend, /block or /dm to the result, so it must not end in a slash.
QString userPath(const QString &userId)
{
    return QStringLiteral("/users/") + pathSegment(userId);
}

// An absent text becomes JSON null while a present but empty one stays a string, so clearing a
// field and setting it to empty text are different requests.
boost::json::value textOrNull(const std::optional<QString> &text)
{
    if (!text)
        return nullptr;
    return json::toJsonString(*text);
}

} // namespace

QCoro::Task<StoatUser> StoatClient::fetchSelf()
{
    const HttpResponse response = co_await m_http->get(selfPath, auth());
    co_return StoatUser::fromJson(response.data);
}

QCoro::Task<StoatUser> StoatClient::fetchUser(QString userId)
{
    const HttpResponse response = co_await m_http->get(userPath(userId), auth());
    co_return StoatUser::fromJson(response.data);
}

QCoro::Task<void> StoatClient::editSelfStatus(std::optional<QString> presence,
                                              std::optional<QString> statusText)
{
    // Both keys always go out: null clears that part of the status.
    boost::json::object body;
    // With presence "Busy" and no statusText this sends {"text":null,"presence":"Busy"}, which
    // also clears the old text. A caller that wants to keep one half has to pass its current
    // value.
    body["status"] = boost::json::object { { "text", textOrNull(statusText) },
                                           { "presence", textOrNull(presence) } };
    co_await m_http->patch(selfPath, boost::json::value(std::move(body)), auth());
}

// Leaves the text key out altogether, unlike editSelfStatus, so the request says nothing about the
// status text.
QCoro::Task<void> StoatClient::setPresence(QString presence)
{
    boost::json::object body;
    body["status"] = boost::json::object { { "presence", json::toJsonString(presence) } };
    co_await m_http->patch(selfPath, boost::json::value(std::move(body)), auth());
}

QCoro::Task<void> StoatClient::editSelfAvatar(QString fileId)
{
    boost::json::object body { { "avatar", json::toJsonString(fileId) } };
    co_await m_http->patch(selfPath, boost::json::value(std::move(body)), auth());
}

// The current password travels in the body beside the new name, in addition to auth(). The name
// has its own path below selfPath and is not part of the general profile PATCH.
QCoro::Task<void> StoatClient::editUsernameWithPassword(QString currentPassword,
                                                        QString newUsername)
{
    boost::json::object body { { "username", json::toJsonString(newUsername) },
                               { "password", json::toJsonString(currentPassword) } };
    co_await m_http->patch(selfPath + QStringLiteral("/username"),
                           boost::json::value(std::move(body)), auth());
}

QCoro::Task<StoatUser> StoatClient::acceptFriend(QString userId)
{
    const HttpResponse response
        = co_await m_http->put(userPath(userId) + QStringLiteral("/friend"), {}, auth());
    co_return StoatUser::fromJson(response.data);
}

QCoro::Task<void> StoatClient::removeFriend(QString userId)
{
    co_await m_http->deleteResource(userPath(userId) + QStringLiteral("/friend"), auth());
}

// Unlike removeFriend, this DELETE has an answer that is used: it is parsed into the user that is
// returned.
QCoro::Task<StoatUser> StoatClient::unblockUser(QString userId)
{
    const HttpResponse response
        = co_await m_http->deleteResource(userPath(userId) + QStringLiteral("/block"), auth());
    co_return StoatUser::fromJson(response.data);
}

QCoro::Task<StoatChannel> StoatClient::openDm(QString userId)
{
    const HttpResponse response
        = co_await m_http->get(userPath(userId) + QStringLiteral("/dm"), auth());
    co_return StoatChannel::fromJson(response.data);
}

} // namespace zuvo
