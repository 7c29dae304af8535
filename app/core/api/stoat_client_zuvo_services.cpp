// Push bookkeeping, voice-engine material, the version check, space set-up
// from a template and address-book matching on the extension API.
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

// Sends only the message id and drops the answer, yet a failed request still throws to the
// awaiter. A caller that treats the notice as optional has to catch that itself.
QCoro::Task<void> StoatClient::pushNotify(QString messageId)
{
    // Request parts are built before co_await: GCC 12 mishandles braced
    // initialisers inside a co_await expression.
    const QString url = answers::zuvoUrl(config(), u"/push/notify"_s);
    boost::json::value body = boost::json::object { { "mid", json::toJsonString(messageId) } };
    co_await http().post(url, std::move(body), auth());
}

// Both flags go out on each call, so a heartbeat describes the full state and not just what
// changed since the last one.
QCoro::Task<void> StoatClient::pushHeartbeat(bool foreground, bool sound)
{
    const QString url = answers::zuvoUrl(config(), u"/push/heartbeat"_s);
    boost::json::value body
        = boost::json::object { { "foreground", foreground }, { "sound", sound } };
    co_await http().post(url, std::move(body), auth());
}

// Returns the answer as a JSON object, leaving it to the voice code to pick out the fields it
// needs. The call does not pass through zuvoCall, so errors arrive just as http() raises them.
QCoro::Task<boost::json::object> StoatClient::agoraVoiceToken(QString channelId)
{
    const QString url = answers::zuvoUrl(config(), u"/voice/token"_s);
    boost::json::value body
        = boost::json::object { { "channel_id", json::toJsonString(channelId) } };
    const HttpResponse response = co_await http().post(url, std::move(body), auth());
    co_return answers::object(response.data);
}

// Translates the number a participant has in the voice channel into a user id. The channel id is
// sent along with the number, so the pair is what gets looked up.
QCoro::Task<std::optional<QString>> StoatClient::agoraPeerIdentity(QString channelId, qint64 rtcUid)
{
    const QString url = answers::zuvoUrl(config(), u"/voice/identity"_s);
    boost::json::value body = boost::json::object { { "channel_id", json::toJsonString(channelId) },
                                                    { "rtc_uid", rtcUid } };
    const HttpResponse response = co_await http().post(url, std::move(body), auth());
    // The result stays optional, so an answer that gives no user_id can be passed on as "unknown";
    // requiredText would not allow for that.
    co_return json::strictText(answers::object(response.data), "user_id");
}

// The version is returned as text and is not compared here; deciding whether the running version
// is too old is the caller's part.
QCoro::Task<std::optional<QString>> StoatClient::fetchMinVersion()
{
    const QString url = answers::zuvoUrl(config(), u"/version/check"_s);
    HttpQuery query { { u"platform"_s, u"windows"_s } };
    // Empty braces stand where other calls pass auth(), so the check needs no session and can run
    // before sign-in.
    const HttpResponse response = co_await zuvoCall(http().get(url, {}, std::move(query)));
    co_return json::strictText(answers::object(response.data), "min_version");
}

// Creates the space with its channels and roles in a single request, so there are no follow-up
// calls per channel or role to keep in order.
QCoro::Task<QString> StoatClient::setupServerFromTemplate(QString name,
                                                          QList<SpaceTemplateChannel> channels,
                                                          QList<SpaceTemplateRole> roles)
{
    // Entries keep the order of the list and duplicates are sent as they stand. An empty list
    // still goes out, as [].
    boost::json::array channelList;
    for (const SpaceTemplateChannel &channel : channels)
        channelList.push_back(boost::json::object { { "name", json::toJsonString(channel.name) },
                                                    { "voice", channel.voice } });
    boost::json::array roleList;
    for (const SpaceTemplateRole &role : roles)
        roleList.push_back(boost::json::object { { "name", json::toJsonString(role.name) },
                                                 { "colour", json::toJsonString(role.colour) } });
    const QString url = answers::zuvoUrl(config(), u"/servers/setup"_s);
    // Both arrays are moved into the body and must not be read after this statement.
    boost::json::value body = boost::json::object { { "name", json::toJsonString(name) },
                                                    { "channels", std::move(channelList) },
                                                    { "roles", std::move(roleList) } };
    const HttpResponse response = co_await zuvoCall(http().post(url, std::move(body), auth()));
    // The id is the only thing the caller gets back to reach the new space, so it is read as a
    // required field.
    co_return answers::requiredText(answers::object(response.data), "server_id");
}

// The result follows the order of the users array in the answer, not that of phones. Positions in
// the two lists do not correspond, and nothing added here says which number matched which user.
QCoro::Task<QList<StoatUser>> StoatClient::matchContacts(QStringList phones)
{
    boost::json::array phoneList = json::toJsonArray(phones);
    const QString url = answers::zuvoUrl(config(), u"/contacts/match"_s);
    boost::json::value body = boost::json::object { { "phones", std::move(phoneList) } };
    const HttpResponse response = co_await zuvoCall(http().post(url, std::move(body), auth()));
    QList<StoatUser> users;
    // Held as a named value because the loop works with pointers to objects inside it; it has to
    // outlive the last fromJson call.
    const boost::json::object answer = answers::objectOrEmpty(response.data);
    for (const boost::json::object *user : json::objectList(answer, "users"))
        users.append(StoatUser::fromJson(*user));
    co_return users;
}

} // namespace zuvo
