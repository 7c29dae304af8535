#pragma once

#include "standin_server.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::testing {

// One part of a multipart form as the stand-in received it.
struct StandinFormPart
{
    QByteArray name; // the form field
    QByteArray fileName; // empty when the part is no file
    QByteArray contentType; // empty when the part names none
    QByteArray bytes;
};

// The parts of a "multipart/form-data" request, in order; empty when the
// request is no such form.
QList<StandinFormPart> formParts(const StandinRequest &request);

// A file stored by the file service.
struct StandinUpload
{
    QString tag; // "attachments", "avatars", "icons", "banners"
    QString id;
    StandinFormPart part;
};

// Makes the stand-in speak the chat server's space administration (spaces,
// channels, categories, roles, members, bans, invites, audit log, calls), the
// file service "/autumn" and the link-preview service "/january", over
// in-memory state that tests and the development server can seed and read.
// Ids are ULIDs. Tests that need one special answer register a route of
// their own afterwards, which wins.
class StandinSpaces
{
public:
    explicit StandinSpaces(StandinServer &server);
    ~StandinSpaces() { *m_alive = false; }
    StandinSpaces(const StandinSpaces &) = delete;
    StandinSpaces &operator=(const StandinSpaces &) = delete;

    // Empty: any request is served. Otherwise a request whose
    // "X-Session-Token" differs is answered 401.
    QString acceptedToken;
    // The signed-in user: owner of the spaces it creates, the member who
    // joins, leaves and creates invites.
    QString selfId;

    // The state, keyed by id. A space's "channels" and "roles" are kept in
    // the space object as the chat server sends them.
    boost::json::object users;
    boost::json::object servers;
    boost::json::object channels;
    boost::json::object members; // space id → array of member objects
    boost::json::object bans; // space id → array of ban rows
    boost::json::object invites; // code → invite object
    boost::json::object auditLogs; // space id → array of entries, newest first
    boost::json::object embeds; // page address → preview object
    QList<StandinUpload> uploads;

    // Seeding helpers; each returns the new id.
    QString addUser(const QString &username);
    QString addSpace(const QString &name, const QString &ownerId);
    QString addChannel(const QString &serverId, const QString &name, bool voice = false);
    QString addRole(const QString &serverId, const QString &name, qint64 rank,
                    const QString &permissions = QStringLiteral("0"));
    void addMember(const QString &serverId, const QString &userId);
    QString addInvite(const QString &channelId, const QString &creatorId);

    // A fresh ULID (the current time and a counter).
    static QString newId();

    // The member object of a user in a space, or none.
    std::optional<boost::json::object> member(const QString &serverId, const QString &userId) const;

private:
    bool authorised(const StandinRequest &request) const;
    void audit(const QString &serverId, const char *type, const std::optional<QString> &target,
               boost::json::object action);
    boost::json::array *memberList(const QString &serverId);
    boost::json::object *memberOf(const QString &serverId, const QString &userId);
    void removeChannel(const QString &channelId);

    using Handler = std::function<StandinReply(const StandinRequest &)>;
    // Whether a route asks for the session token.
    enum class Access { session, open };
    void serve(const QByteArray &method, const QString &pattern, Handler handler,
               Access access = Access::session);
    void installRoutes();

    QPointer<StandinServer> m_server;
    // Routes outlive this object inside the server; they check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zuvo::testing
