/*
 * Reads the "type" text of one event frame and turns the frame into at most one signal, emitted
 * before route() returns. Types with a payload of their own go to a helper that pulls out the ids
 * and values and emits only when the ones it requires are there. Types that edit the snapshot are
 * looked up in a table and passed on whole with their kind. The router keeps no state between
 * frames, so signals are emitted in the order of the calls to route().
 */
#include "state/events/event_router.h"

#include "core/models/json_reader.h"

#include <array>
#include <string_view>
#include <utility>

namespace zuvo {

namespace {

using Kind = EventRouter::SnapshotChange;

// The count is part of the type: a row too many does not compile, but a row too few leaves an
// entry with an empty name and the enum's first value, spaceCreate, which an event of type ""
// would match. Change the number together with the rows.
constexpr std::array<std::pair<std::string_view, Kind>, 14> snapshotTypes { {
    { "Server", Kind::spaceCreate },
    { "ServerCreate", Kind::spaceCreate },
    { "ServerUpdate", Kind::spaceUpdate },
    { "ServerDelete", Kind::spaceDelete },
    { "ChannelCreate", Kind::channelCreate },
    { "ChannelUpdate", Kind::channelUpdate },
    { "ChannelDelete", Kind::channelDelete },
    { "ServerMemberJoin", Kind::memberJoin },
    { "ServerMemberLeave", Kind::memberLeave },
    { "ServerMemberUpdate", Kind::memberUpdate },
    { "ServerRoleUpdate", Kind::roleUpdate },
    { "ServerRoleDelete", Kind::roleDelete },
    { "UserUpdate", Kind::userUpdate },
    { "Presence", Kind::presence },
} };

// A member as text; none when missing, null or empty.
std::optional<QString> idAt(const boost::json::object &event, std::string_view key)
{
    std::optional<QString> id = json::convertedText(event, key);
    // An empty id names nothing, so it counts as missing and callers have one case to test.
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

EventRouter::EventRouter(QObject *parent) : QObject(parent) { }

void EventRouter::route(const boost::json::object &event)
{
    const boost::json::value *typeValue = json::field(event, "type");
    if (!typeValue || !typeValue->is_string())
        return;
    // A view into the event's own string, valid because the event outlives this call.
    const std::string_view type = typeValue->get_string();
    if (type == "Message") {
        routeMessage(event);
    } else if (type == "MessageUpdate") {
        routeMessageChange(event);
    } else if (type == "MessageDelete") {
        const std::optional<QString> channelId = idAt(event, "channel");
        const std::optional<QString> messageId = idAt(event, "id");
        if (channelId && messageId)
            Q_EMIT messageDeleted(*channelId, *messageId);
    } else if (type == "MessageReact" || type == "MessageUnreact") {
        routeReaction(event, type == "MessageReact");
    } else if (type == "ChannelStartTyping" || type == "ChannelStopTyping") {
        routeTyping(event, type == "ChannelStartTyping");
    } else if (type == "UserRelationship") {
        routeRelationship(event);
    } else if (type == "UserPlatformWipe") {
        routeWipe(event);
    } else if (type == "Logout") {
        Q_EMIT loggedOut();
    } else {
        // A type found in no row falls out of the loop and the frame ends without a signal.
        for (const auto &[name, kind] : snapshotTypes) {
            if (type == name) {
                // The event goes out by reference: a directly connected slot that needs it after
                // returning has to copy it.
                Q_EMIT snapshotEvent(kind, event);
                return;
            }
        }
    }
}

void EventRouter::routeMessage(const boost::json::object &event)
{
    // Declared outside the try so that only the parsing is guarded: a JsonTypeError thrown by a
    // connected slot is not mistaken for a malformed message.
    std::optional<StoatMessage> message;
    try {
        message = StoatMessage::fromJson(event);
    } catch (const JsonTypeError &) {
        return; // not a message anyone could show
    }
    // A message can parse and still name no channel; it is dropped, as no consumer could place it.
    if (!message->channelId().isEmpty())
        Q_EMIT messageReceived(*message);
}

void EventRouter::routeMessageChange(const boost::json::object &event)
{
    const std::optional<QString> channelId = idAt(event, "channel");
    const std::optional<QString> messageId = idAt(event, "id");
    const boost::json::value *data = json::field(event, "data");
    // An empty "data" object passes this test and gives a change with neither reactions nor pinned
    // set.
    if (!channelId || !messageId || !data || !data->is_object())
        return;
    const boost::json::object &fields = data->get_object();
    // The content is read with convertedText() and not idAt(), which would turn an edit to the
    // empty text into "not changed".
    MessageChange change { *channelId, *messageId, json::convertedText(fields, "content"),
                           std::nullopt, std::nullopt };
    // Goes by the presence of the key: a null still reaches parseReactions() and sets the member,
    // while an absent key leaves it unset, meaning unchanged.
    if (const boost::json::value *reactions = fields.if_contains("reactions"))
        change.reactions = StoatMessage::parseReactions(*reactions);
    // The presence test keeps "not mentioned" apart from false, which the bool of equalsTrue()
    // alone cannot do.
    if (fields.contains("pinned"))
        change.pinned = json::equalsTrue(fields, "pinned");
    Q_EMIT messageChanged(change);
}

void EventRouter::routeReaction(const boost::json::object &event, bool added)
{
    const std::optional<QString> channelId = idAt(event, "channel");
    const std::optional<QString> messageId = idAt(event, "id");
    // Unlike the two ids above, the emoji and the user id are not tested for being empty, only for
    // being there.
    const std::optional<QString> emoji = json::convertedText(event, "emoji");
    const std::optional<QString> userId = json::convertedText(event, "user_id");
    if (!channelId || !messageId || !emoji || !userId)
        return;
    const Reaction reaction { *channelId, *messageId, *emoji, *userId };
    if (added)
        Q_EMIT reactionAdded(reaction);
    else
        Q_EMIT reactionRemoved(reaction);
}

void EventRouter::routeTyping(const boost::json::object &event, bool started)
{
    // The published schema names the channel "id".
    std::optional<QString> channelId = idAt(event, "channel");
    // "channel" wins when both are present. As idAt() takes an empty text for missing, a frame
    // with "channel" empty and "id" set to "c1" yields "c1".
    if (!channelId)
        channelId = idAt(event, "id");
    const std::optional<QString> userId = json::convertedText(event, "user");
    if (!channelId || !userId)
        return;
    if (started)
        Q_EMIT typingStarted(*channelId, *userId);
    else
        Q_EMIT typingStopped(*channelId, *userId);
}

void EventRouter::routeRelationship(const boost::json::object &event)
{
    const boost::json::value *userValue = json::field(event, "user");
    if (!userValue || !userValue->is_object())
        return;
    const boost::json::object &userObject = userValue->get_object();
    // These two are read apart from the profile because the signal cannot do without them: when
    // StoatUser::fromJson() throws below, they are at hand and `user` is just left empty.
    const std::optional<QString> userId = json::convertedText(userObject, "_id");
    const std::optional<QString> relationship = json::convertedText(userObject, "relationship");
    if (!userId || !relationship)
        return;
    std::optional<StoatUser> user;
    try {
        user = StoatUser::fromJson(userObject);
    } catch (const JsonTypeError &) {
        // The relationship still counts without the profile.
    }
    Q_EMIT relationshipChanged(*userId, *relationship, user);
}

void EventRouter::routeWipe(const boost::json::object &event)
{
    // An array of ids, or one id as the published schema sends it.
    const boost::json::value *ids = json::field(event, "user_id");
    if (!ids)
        return;
    QStringList userIds;
    // An array of two ids gives a list of two, a single text a list of one. An object fits neither
    // form and adds nothing.
    if (ids->is_array()) {
        for (const boost::json::value &id : ids->get_array())
            userIds.append(json::textOf(id));
    } else if (!ids->is_object()) {
        userIds.append(json::textOf(*ids));
    }
    // An empty array ends here too, so receivers get at least one entry.
    if (!userIds.isEmpty())
        Q_EMIT usersWiped(userIds);
}

} // namespace zuvo
