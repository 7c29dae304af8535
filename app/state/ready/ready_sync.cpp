/*
 * Turns server change events and fetched member lists into new versions of the Ready snapshot held
 * by the derived state. An event goes to one handler, which records its changes in a ReadyEdit
 * made from the current snapshot and tells the dispatcher whether to publish it; presence events
 * publish by themselves. Objects already in a snapshot are copied before they are patched. Member
 * lists arrive through a coroutine that merges them into whatever snapshot is current by then, and
 * m_hydrated keeps a second fetch of the same space from starting. When the snapshot changes, that
 * set is checked against it and the current space is fetched again if needed.
 */
#include "state/ready/ready_sync.h"

#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "state/derived/derived_state.h"
#include "state/fire_and_forget.h"

#include <QDebug>
#include <exception>
#include <stdexcept>
#include <string_view>

namespace zuvo {

namespace {

// The member's value as text; none when it is missing or null.
std::optional<QString> textAt(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = json::field(object, key);
    if (!value)
        return std::nullopt;
    return json::textOf(*value);
}

// Role events name the role "roleId" or, as the server's published schema
// does, "role_id".
std::optional<QString> roleIdOf(const boost::json::object &event)
{
    if (std::optional<QString> id = textAt(event, "roleId"))
        return id;
    return textAt(event, "role_id");
}

// Boost.JSON keys and strings are UTF-8 bytes, so ids and field names are converted before they
// serve as keys or are compared with them.
std::string keyOf(const QString &text)
{
    return text.toStdString();
}

// Inserts "_" between a lower-case ASCII letter or digit and the upper-case
// ASCII letter after it, then lower-cases the whole text: the server names
// cleared fields in PascalCase and stores them in snake_case.
QString pascalToSnake(const QString &text)
{
    QString result;
    result.reserve(text.size() + 4);
    const auto lowerOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    const auto upper = [](QChar c) {
        return c >= u'A' && c <= u'Z';
    };
    // "StatusText" becomes "Status_Text" and then "status_text"; "ServerID" becomes "server_id",
    // since no underscore goes between two capitals.
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text.at(i));
        if (i + 1 < text.size() && lowerOrDigit(text.at(i)) && upper(text.at(i + 1))) {
            result.append(u'_');
            result.append(text.at(i + 1));
            // The capital has just been appended together with its underscore, so the loop must
            // step over it or it would appear twice. No boundary is missed, because a capital
            // cannot start one.
            ++i;
        }
    }
    return result.toLower();
}

// Removes one key and keeps the order of the others (the object's own
// erase moves its last entry into the gap; roles are shown in order).
void eraseKeepingOrder(boost::json::object &object, std::string_view key)
{
    // Besides saving a rebuild, this guarantees at least one entry, so size() - 1 below cannot
    // wrap around.
    if (!object.contains(key))
        return;
    // Made on the same storage as the original, so that values and finally the whole object can be
    // moved; with different storage Boost.JSON would copy them.
    boost::json::object kept(object.storage());
    kept.reserve(object.size() - 1);
    for (auto &entry : object) {
        if (entry.key() != key)
            kept.emplace(entry.key(), std::move(entry.value()));
    }
    object = std::move(kept);
}

// "data" is written first, then the keys of "clear" are removed, so a key
// in both ends up removed.
void applyPatch(boost::json::object &target, const boost::json::object &event)
{
    // The merge is one level deep: a nested object in "data" replaces the old one whole. Existing
    // keys keep their place, new ones go to the end, and a null is stored as null instead of
    // removing the key.
    if (const boost::json::value *data = json::field(event, "data"); data && data->is_object()) {
        for (const auto &entry : data->get_object())
            target[entry.key()] = entry.value();
    }
    if (const boost::json::value *clear = json::field(event, "clear"); clear && clear->is_array()) {
        for (const boost::json::value &key : clear->get_array())
            eraseKeepingOrder(target, keyOf(pascalToSnake(json::textOf(key))));
    }
}

// The object under `key`, to edit in place; any other value becomes an
// empty object, and a missing key is added last.
boost::json::object &objectAt(boost::json::object &object, std::string_view key)
{
    // operator[] adds a missing key with a null value, which the next check then turns into an
    // object. The returned reference points into `object`, so it must be used before that object
    // is changed elsewhere.
    boost::json::value &value = object[key];
    if (!value.is_object())
        value = boost::json::object();
    return value.get_object();
}

// Works on a full copy, because the original may still be shared with the published snapshot and
// its readers. The original must stay alive only during this call.
JsonObjectPtr patched(const boost::json::object &original, const boost::json::object &event)
{
    auto copy = std::make_shared<boost::json::object>(original);
    applyPatch(*copy, event);
    return copy;
}

// The smallest member the rest of this code can work with: an "_id" object holding "server" and
// "user", the same shape that mergeMembers and memberUpdate look for.
boost::json::object memberStub(const QString &serverId, const QString &userId)
{
    boost::json::object id;
    id["server"] = json::toJsonString(serverId);
    id["user"] = json::toJsonString(userId);
    boost::json::object member;
    member["_id"] = std::move(id);
    return member;
}

// Removes the first element whose text is `id` from the array under `key`;
// true when there was one. A missing key or another kind stays as it is.
bool removeFirstText(boost::json::object &object, std::string_view key, const QString &id)
{
    // The array is rebuilt from its texts. Only the first match goes: removing "a" from ["a", "b",
    // "a"] leaves ["b", "a"].
    QStringList texts = ReadyEdit::textsOf(object, key);
    const qsizetype index = texts.indexOf(id);
    if (index < 0)
        return false;
    texts.removeAt(index);
    object[key] = json::toJsonArray(texts);
    return true;
}

// Whether an array holds an element whose text is `id`, without building
// texts for the others.
bool holdsText(const boost::json::object &object, std::string_view key, const QString &id,
               const std::string &utf8)
{
    const boost::json::value *value = json::field(object, key);
    if (!value || !value->is_array())
        return false;
    for (const boost::json::value &element : value->get_array()) {
        // `id` and `utf8` must be the same id in two forms. Strings are compared as raw bytes
        // without a conversion; other kinds of element go through textOf. The caller converts the
        // id once for all the spaces it scans.
        if (element.is_string() ? std::string_view(element.get_string()) == utf8
                                : json::textOf(element) == id)
            return true;
    }
    return false;
}

bool anyCategoryHolds(const boost::json::array &categories, const QString &id,
                      const std::string &utf8)
{
    for (const boost::json::value &element : categories) {
        if (element.is_object() && holdsText(element.get_object(), "channels", id, utf8))
            return true;
    }
    return false;
}

} // namespace

// The connections use this object as their context, so Qt drops them when it is destroyed and the
// lambdas never run with a dangling `this`.
ReadySync::ReadySync(DerivedState &state, StoatClient *client, QObject *parent)
    : QObject(parent), m_state(state), m_client(client)
{
    connect(&m_state, &DerivedState::selectedServerIdChanged, this, [this] {
        if (const std::optional<QString> &id = m_state.selectedServerId())
            hydrateServerMembers(*id);
    });
    connect(&m_state, &DerivedState::selectedChannelIdChanged, this, [this] {
        const std::optional<QString> &id = m_state.selectedChannelId();
        if (!id)
            return;
        // A channel that is unknown or belongs to no server starts no fetch here; unlike
        // currentServerId, this listener does not fall back to the first space.
        if (const StoatChannel *channel = m_state.channels().find(*id);
            channel && channel->serverId())
            hydrateServerMembers(*channel->serverId());
    });
    if (const std::optional<QString> current = currentServerId())
        hydrateServerMembers(*current);
    connect(&m_state, &DerivedState::readyChanged, this, &ReadySync::onReadyChanged);
}

ReadySync::~ReadySync() = default;

// An empty id counts as no id, so callers neither create a member stub for an empty user nor
// compare members with one.
std::optional<QString> ReadySync::selfId() const
{
    const std::optional<QString> &id = m_state.selfId();
    if (id && !id->isEmpty())
        return id;
    return std::nullopt;
}

std::optional<QString> ReadySync::currentServerId() const
{
    if (m_state.selectedServerId())
        return m_state.selectedServerId();
    // A selected channel that is unknown or has no server does not end the search: the first space
    // is still tried.
    if (const std::optional<QString> &channelId = m_state.selectedChannelId()) {
        if (const StoatChannel *channel = m_state.channels().find(*channelId);
            channel && channel->serverId())
            return channel->serverId();
    }
    if (!m_state.servers().isEmpty())
        return m_state.servers().begin()->id();
    return std::nullopt;
}

void ReadySync::hydrateServerMembers(const QString &serverId)
{
    if (m_hydrated.contains(serverId))
        return;
    // Marked before the task starts, because a QCoro task runs at once up to its first suspension.
    // Without a client it fails right there and removes the mark; inserting afterwards would leave
    // the space marked as fetched for good.
    m_hydrated.insert(serverId);
    fireAndForget(hydrateTask(QPointer<ReadySync>(this), serverId));
}

// Static, with a QPointer and the id by value, because the coroutine can outlive both this object
// and the caller's string. `self` is valid up to the first co_await, since that part runs inside
// the caller, and has to be tested again after it.
QCoro::Task<void> ReadySync::hydrateTask(QPointer<ReadySync> self, QString serverId)
{
    try {
        // Thrown rather than returned, so that the handler below also takes the id out of
        // m_hydrated in this case.
        if (!self->m_client)
            throw std::runtime_error("no client to fetch from");
        const ServerMembersRaw answer = co_await self->m_client->fetchServerMembersRaw(serverId);
        if (!self)
            co_return;
        // An exception from the merge lands in the same handler as a failed fetch, so the space
        // can be tried again.
        self->mergeMembers(serverId, answer);
    } catch (...) {
        // Forgotten, so that the next selection, snapshot or start tries again.
        if (self)
            self->m_hydrated.remove(serverId);
    }
}

void ReadySync::mergeMembers(const QString &serverId, const ServerMembersRaw &answer)
{
    const std::optional<ReadySnapshot> &snapshot = m_state.ready();
    // The snapshot or the space can disappear while the request runs. The id is forgotten, so the
    // list is fetched anew should the space come back.
    if (!snapshot || !snapshot->server(serverId)) {
        m_hydrated.remove(serverId);
        return;
    }
    // Merged into the snapshot that is current now, so events applied
    // while the list was on its way are kept.
    ReadyEdit edit(*snapshot);
    bool appended = false;
    for (const boost::json::object &member : answer.members) {
        const boost::json::value *id = json::field(member, "_id");
        if (!id || !id->is_object())
            continue;
        const std::optional<QString> userId = textAt(id->get_object(), "user");
        // A member already present wins over the fetched one, because events may have changed it
        // since the server wrote the answer. Entries without a user id are skipped, and the rest
        // of the list still counts.
        if (!userId || edit.snapshot().hasMember(serverId, *userId))
            continue;
        edit.setMember(std::make_shared<const boost::json::object>(member));
        appended = true;
    }
    // One publish covers the whole list; when every member was known already, there is none.
    if (appended)
        m_state.publish(edit);

    // Filled as a local copy and set once at the end, so a long list causes one update instead of
    // one for each user. Users already cached keep their entry.
    UserMap cache = m_state.userCache();
    bool added = false;
    for (const boost::json::object &object : answer.users) {
        const StoatUser user = StoatUser::fromJson(object);
        if (!cache.contains(user.id())) {
            cache.insert(user.id(), user);
            added = true;
        }
    }
    if (added)
        m_state.setUserCache(std::move(cache));
}

void ReadySync::onReadyChanged()
{
    const std::optional<ReadySnapshot> &snapshot = m_state.ready();
    if (!snapshot) {
        // Without a snapshot no member list is held, so each space has to be fetched again once a
        // snapshot arrives.
        m_hydrated.clear();
        return;
    }
    // A space counts as fetched only while the snapshot holds a member of
    // it besides the user: a fresh Ready without them fetches them again.
    const std::optional<QString> self = selfId();
    // Iterated as a copy, because the loop removes ids from m_hydrated itself.
    const QSet<QString> hydrated = m_hydrated;
    for (const QString &serverId : hydrated) {
        const ReadySnapshot::UserIds *userIds = snapshot->spaceMembers().find(serverId);
        // With "me" as the user, {me} or no entry at all means not fetched, while {ann} and {me,
        // ann} mean fetched. If the user's id is unknown, a single member counts as another one.
        const bool others = userIds
            && (userIds->size() > 1
                || (userIds->size() == 1 && (!self || !userIds->contains(*self))));
        if (!others)
            m_hydrated.remove(serverId);
    }
    // Runs after the clean-up, so a current space that was just dropped from the set is fetched
    // again straight away.
    if (const std::optional<QString> current = currentServerId())
        hydrateServerMembers(*current);
}

// Like hydrateTask, this may outlive the object, hence the QPointer and the id by value. It writes
// to the user cache only, never to the snapshot, so it cannot collide with the edit of the event
// that started it.
QCoro::Task<void> ReadySync::fetchJoinedUserTask(QPointer<ReadySync> self, QString userId)
{
    try {
        if (!self->m_client)
            co_return;
        StoatUser user = co_await self->m_client->fetchUser(userId);
        // Checked again after the wait, because the user may have become known by another way
        // meanwhile; that newer entry is kept.
        if (!self || self->m_state.allUsers().contains(user.id()))
            co_return;
        // The cache is copied after the co_await. A copy taken before it would undo whatever was
        // cached while the request ran.
        UserMap cache = self->m_state.userCache();
        cache.insert(user.id(), user);
        self->m_state.setUserCache(std::move(cache));
    } catch (...) {
        // The user stays unknown; names fall back to the id.
    }
}

void ReadySync::applyEvent(EventRouter::SnapshotChange kind, const boost::json::object &event)
{
    // An event this client cannot take is skipped; the link and the events
    // after it go on.
    try {
        // Handlers work on a local edit that is published last, so an exception inside one drops
        // the edit and leaves the published snapshot as it was.
        applyEventUnguarded(kind, event);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[WS] 跳过无法应用的事件: ")
                + QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[WS] 跳过无法应用的事件");
    }
}

void ReadySync::applyEventUnguarded(EventRouter::SnapshotChange kind,
                                    const boost::json::object &event)
{
    using Kind = EventRouter::SnapshotChange;
    const std::optional<ReadySnapshot> &snapshot = m_state.ready();
    if (!snapshot)
        return;
    // Handled before an edit is made, because presence may concern only the user cache and often
    // changes nothing at all.
    if (kind == Kind::presence) {
        applyPresence(event);
        return;
    }

    // The handler's changes all go into this one edit, so listeners see an event such as a new
    // space with its channels as a single step. A kind without a branch below leaves `publish`
    // false and has no effect.
    ReadyEdit edit(*snapshot);
    bool publish = false;
    if (kind == Kind::spaceUpdate) {
        publish = spaceUpdate(edit, event);
    } else if (kind == Kind::spaceDelete) {
        // Published even for an unknown space.
        if (const std::optional<QString> id = textAt(event, "id")) {
            edit.removeServerCascade(*id);
            publish = true;
        }
    } else if (kind == Kind::spaceCreate) {
        publish = spaceCreate(edit, event);
    } else if (kind == Kind::channelCreate) {
        publish = channelCreate(edit, event);
    } else if (kind == Kind::channelUpdate) {
        publish = channelUpdate(edit, event);
    } else if (kind == Kind::channelDelete) {
        publish = channelDelete(edit, event);
    } else if (kind == Kind::memberJoin) {
        publish = memberJoin(edit, event);
    } else if (kind == Kind::memberLeave) {
        publish = memberLeave(edit, event);
    } else if (kind == Kind::memberUpdate) {
        publish = memberUpdate(edit, event);
    } else if (kind == Kind::roleUpdate) {
        publish = roleUpdate(edit, event);
    } else if (kind == Kind::roleDelete) {
        publish = roleDelete(edit, event);
    } else if (kind == Kind::userUpdate) {
        publish = userUpdate(edit, event);
    }
    if (publish)
        m_state.publish(edit);
}

void ReadySync::applyPresence(const boost::json::object &event)
{
    std::optional<QString> id = textAt(event, "id");
    if (!id)
        id = textAt(event, "user_id");
    const boost::json::value *online = json::field(event, "online");
    if (!id || !online || !online->is_bool())
        return;
    const bool value = online->get_bool();

    const ReadySnapshot &snapshot = *m_state.ready();
    // A user in the snapshot is updated there and the cache is left alone; the cache is tried only
    // for users the snapshot lacks.
    if (const boost::json::object *user = snapshot.user(*id)) {
        const boost::json::value *current = json::field(*user, "online");
        // A repeated state causes no publish. A user without an "online" value is updated even
        // when the event says false, since the field is then written for the first time.
        if (current && current->is_bool() && current->get_bool() == value)
            return;
        auto copy = std::make_shared<boost::json::object>(*user);
        (*copy)["online"] = value;
        ReadyEdit edit(snapshot);
        edit.setUser(*id, std::move(copy));
        m_state.publish(edit);
        return;
    }
    const StoatUser *cached = m_state.userCache().find(*id);
    if (!cached || cached->online() == value)
        return;
    // `cached` points into the state's own cache, so the changed entry is built from it before
    // setUserCache replaces that cache. Users in neither place are ignored.
    UserMap cache = m_state.userCache();
    cache.insert(*id, cached->copyWith(value));
    m_state.setUserCache(std::move(cache));
}

namespace {

// A patch that changes "_id" moves the object to its new key.
void putPatched(ReadyEdit &edit, const QString &id, JsonObjectPtr object,
                bool (ReadyEdit::*remove)(const QString &),
                void (ReadyEdit::*set)(const QString &, JsonObjectPtr))
{
    // Read from the patched object. If a patch turns "_id" from "A" into "B", entry "A" is removed
    // before "B" is set; otherwise the object would be listed under both.
    const QString newId = ReadySnapshot::idOf(*object);
    if (newId != id)
        (edit.*remove)(id);
    (edit.*set)(newId, std::move(object));
}

} // namespace

bool ReadySync::spaceUpdate(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> id = textAt(event, "id");
    const boost::json::object *space = id ? edit.snapshot().server(*id) : nullptr;
    if (!space)
        return false;
    // `space` points into the edit's snapshot. patched() copies it while the arguments are
    // evaluated, before putPatched removes or replaces anything.
    putPatched(edit, *id, patched(*space, event), &ReadyEdit::removeServer, &ReadyEdit::setServer);
    return true;
}

bool ReadySync::spaceCreate(ReadyEdit &edit, const boost::json::object &event)
{
    bool changed = false;
    std::optional<QString> serverId;
    if (const boost::json::value *space = json::field(event, "server");
        space && space->is_object()) {
        if (const std::optional<QString> id = textAt(space->get_object(), "_id")) {
            // A space already stored under this id is replaced, whereas the channels below are
            // added only when their id is new.
            edit.setServer(*id, std::make_shared<const boost::json::object>(space->get_object()));
            serverId = id;
            changed = true;
        }
    }
    if (const boost::json::value *channels = json::field(event, "channels");
        channels && channels->is_array()) {
        for (const boost::json::value &element : channels->get_array()) {
            if (!element.is_object())
                continue;
            const std::optional<QString> id = textAt(element.get_object(), "_id");
            if (!id || edit.snapshot().channel(*id))
                continue;
            edit.setChannel(*id, std::make_shared<const boost::json::object>(element.get_object()));
            changed = true;
        }
    }
    // The user is made a member of the new space even if the event brings no member object. This
    // stub alone does not make the space count as fetched: onReadyChanged asks for a member
    // besides the user.
    if (const std::optional<QString> self = selfId()) {
        // Reached when the event has no usable "server" object; its own "id" then names the space.
        if (!serverId)
            serverId = textAt(event, "id");
        if (serverId && !edit.snapshot().hasMember(*serverId, *self)) {
            edit.setMember(
                std::make_shared<const boost::json::object>(memberStub(*serverId, *self)));
            changed = true;
        }
    }
    return changed;
}

bool ReadySync::channelCreate(ReadyEdit &edit, const boost::json::object &event)
{
    // The event's own fields are the channel's fields, so the whole event is stored except for
    // "type".
    auto channel = std::make_shared<boost::json::object>(event);
    eraseKeepingOrder(*channel, "type");
    const std::optional<QString> id = textAt(*channel, "_id");
    if (!id)
        return false;
    const std::optional<QString> serverId = textAt(*channel, "server");
    edit.setChannel(*id, channel);
    if (!serverId)
        return true;
    if (const boost::json::object *space = edit.snapshot().server(*serverId)) {
        QStringList channelIds = ReadyEdit::textsOf(*space, "channels");
        // Keeps a repeated create from listing the channel twice: ["c1"] becomes ["c1", "c2"] once
        // and then stays so. If the space is unknown, the channel is still stored and published.
        if (!channelIds.contains(*id)) {
            channelIds.append(*id);
            auto copy = std::make_shared<boost::json::object>(*space);
            (*copy)["channels"] = json::toJsonArray(channelIds);
            edit.setServer(*serverId, std::move(copy));
        }
    }
    return true;
}

bool ReadySync::channelUpdate(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> id = textAt(event, "id");
    // An update for a channel the snapshot does not hold is ignored; it does not create one from
    // the partial data.
    const boost::json::object *channel = id ? edit.snapshot().channel(*id) : nullptr;
    if (!channel)
        return false;
    putPatched(edit, *id, patched(*channel, event), &ReadyEdit::removeChannel,
               &ReadyEdit::setChannel);
    return true;
}

bool ReadySync::channelDelete(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> id = textAt(event, "id");
    if (!id)
        return false;
    bool changed = edit.removeChannel(*id);
    const std::string utf8 = keyOf(*id);
    // A copy of the map, because setServer changes the edit's servers during the loop and would
    // disturb iteration over them.
    const ReadySnapshot::Objects servers = edit.snapshot().servers();
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        const boost::json::object &space = *it.value();
        // Created only when something has to change, so spaces that do not mention the channel
        // keep their shared object.
        std::shared_ptr<boost::json::object> copy;
        if (holdsText(space, "channels", *id, utf8)) {
            copy = std::make_shared<boost::json::object>(space);
            changed |= removeFirstText(*copy, "channels", *id);
        }
        // Categories are rebuilt only for a space where one of them lists
        // the channel; elements that are not objects go only then.
        const boost::json::value *categories = json::field(space, "categories");
        if (categories && categories->is_array()
            && anyCategoryHolds(categories->get_array(), *id, utf8)) {
            boost::json::array kept;
            for (const boost::json::value &element : categories->get_array()) {
                if (!element.is_object())
                    continue;
                boost::json::object category = element.get_object();
                removeFirstText(category, "channels", *id);
                kept.emplace_back(std::move(category));
            }
            // Reuses the copy made above if there is one; starting again from `space` would bring
            // the channel back into the "channels" list. `categories` still points into the
            // untouched original.
            if (!copy)
                copy = std::make_shared<boost::json::object>(space);
            (*copy)["categories"] = std::move(kept);
        }
        if (copy)
            edit.setServer(it.key(), std::move(copy));
    }
    // A change to categories alone is not published.
    return changed;
}

bool ReadySync::memberJoin(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> serverId = textAt(event, "id");
    const std::optional<QString> userId = textAt(event, "user");
    // A join for someone who is already a member is ignored, so it cannot replace a full member
    // with a stub.
    if (!serverId || !userId || edit.snapshot().hasMember(*serverId, *userId))
        return false;
    const boost::json::value *member = json::field(event, "member");
    edit.setMember(std::make_shared<const boost::json::object>(
        member && member->is_object() ? member->get_object() : memberStub(*serverId, *userId)));
    // The join is published without waiting for the user's details, which reach the user cache
    // later if the fetch succeeds.
    if (!m_state.allUsers().contains(*userId))
        fireAndForget(fetchJoinedUserTask(QPointer<ReadySync>(this), *userId));
    return true;
}

bool ReadySync::memberLeave(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> serverId = textAt(event, "id");
    const std::optional<QString> userId = textAt(event, "user");
    if (!serverId || !userId)
        return false;
    const std::optional<QString> self = selfId();
    // When the signed-in user leaves, the whole space goes through the same cascade as a deleted
    // space. With an unknown own id, just the one member is removed.
    if (self && *userId == *self)
        edit.removeServerCascade(*serverId);
    else
        edit.removeMember(*serverId, *userId);
    return true;
}

bool ReadySync::memberUpdate(ReadyEdit &edit, const boost::json::object &event)
{
    // Here "id" is an object with "server" and "user", not a text as in the other events.
    const boost::json::value *id = json::field(event, "id");
    if (!id || !id->is_object())
        return false;
    const std::optional<QString> serverId = textAt(id->get_object(), "server");
    const std::optional<QString> userId = textAt(id->get_object(), "user");
    if (!serverId || !userId)
        return false;
    const JsonObjectPtr member = edit.snapshot().member(*serverId, *userId);
    if (!member)
        return false;
    JsonObjectPtr updated = patched(*member, event);
    // setMember is given no key, so the old entry is removed first when the patch changed the
    // server or user in "_id"; otherwise both entries would remain.
    if (memberKeyOf(*updated) != ReadySnapshot::memberKey(*serverId, *userId))
        edit.removeMember(*serverId, *userId);
    edit.setMember(std::move(updated));
    return true;
}

bool ReadySync::roleUpdate(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> serverId = textAt(event, "id");
    const std::optional<QString> roleId = roleIdOf(event);
    const boost::json::object *space = serverId ? edit.snapshot().server(*serverId) : nullptr;
    if (!space || !roleId)
        return false;
    auto copy = std::make_shared<boost::json::object>(*space);
    // A role not known yet is created: with "data" {"name": "x"} for role "r1", missing "roles"
    // become {"r1": {"name": "x"}}. The string from keyOf lives until the end of this statement,
    // so its view must not be kept in a variable.
    applyPatch(objectAt(objectAt(*copy, "roles"), keyOf(*roleId)), event);
    edit.setServer(*serverId, std::move(copy));
    return true;
}

bool ReadySync::roleDelete(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> serverId = textAt(event, "id");
    const std::optional<QString> roleId = roleIdOf(event);
    const boost::json::object *space = serverId ? edit.snapshot().server(*serverId) : nullptr;
    if (!space || !roleId)
        return false;
    auto copy = std::make_shared<boost::json::object>(*space);
    // Rebuilds the roles without this one, so the others keep their display order. An unknown role
    // removes nothing, yet the space is still set and published.
    eraseKeepingOrder(objectAt(*copy, "roles"), keyOf(*roleId));
    edit.setServer(*serverId, std::move(copy));
    return true;
}

bool ReadySync::userUpdate(ReadyEdit &edit, const boost::json::object &event)
{
    const std::optional<QString> id = textAt(event, "id");
    // Looks in the snapshot only: unlike applyPresence, this handler does not turn to the user
    // cache.
    const boost::json::object *user = id ? edit.snapshot().user(*id) : nullptr;
    if (!user)
        return false;
    putPatched(edit, *id, patched(*user, event), &ReadyEdit::removeUser, &ReadyEdit::setUser);
    return true;
}

} // namespace zuvo
