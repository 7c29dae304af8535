/*
 * Serves voice rooms, header links, discovery cards and their pictures from one State object. The
 * route handlers share ownership of it with StandinAdmin, so they stay valid when that object goes
 * before the server. The setters change the same State, and the next request sees the new values.
 * AdminHostOnLoopback works separately and only directs the admin host name to the local machine.
 */
#include "standin_admin.h"

#include "core/net/connect_overrides.h"

#include <QHash>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// A 1 × 1 transparent PNG.
const QByteArray tinyPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");

} // namespace

struct StandinAdmin::State
{
    json::object rooms;
    // Space id to the header link, first, and the discovery image, second.
    QHash<QString, std::pair<json::value, json::value>> headerLinks;
    json::object cards {
        { "official-1",
          { { "title", "ZUVONelu 官方空间" },
            { "description", "公告与活动" },
            { "space_id", "server-official" },
            { "image", "/api/v1/public/discovery/images/official-cover.png" },
            { "icon", "/api/v1/public/discovery/images/official-icon.png" } } },
        { "popular-1",
          { { "title", "夜聊电台" },
            { "description", "每晚十点开播" },
            { "space_id", "server-radio" },
            { "image", "/api/v1/public/discovery/images/radio-cover.png" } } },
    };
};

StandinAdmin::StandinAdmin(StandinServer &server) : d(std::make_shared<State>())
{
    // A local copy for the lambdas to capture by value; capturing d would capture this and tie the
    // routes to the object's lifetime.
    const std::shared_ptr<State> state = d;
    server.route("GET", QStringLiteral("/api/v1/public/voice/rooms"),
                 [state](const StandinRequest &) {
                     return StandinReply::json({ { "rooms", state->rooms } });
                 });
    server.route("GET", QStringLiteral("/api/v1/public/spaces/:id/header-link"),
                 [state](const StandinRequest &request) {
                     // The fallback is a pair of nulls, so both keys appear in the answer even for
                     // an unknown space.
                     const auto record = state->headerLinks.value(
                         request.params.value(QStringLiteral("id")), { nullptr, nullptr });
                     return StandinReply::json(
                         { { "header_link", record.first }, { "discovery_image", record.second } });
                 });
    server.route("GET", QStringLiteral("/api/v1/public/discovery/cards"),
                 [state](const StandinRequest &) { return StandinReply::json(state->cards); });
    // The same picture answers for whatever file name is asked, so card images need no
    // registration.
    server.respond("GET", QStringLiteral("/api/v1/public/discovery/images/:file"),
                   StandinReply::raw(tinyPng, "image/png"));
}

void StandinAdmin::setVoiceRooms(const boost::json::object &rooms)
{
    d->rooms = rooms;
}

void StandinAdmin::setHeaderLink(const QString &spaceId, const boost::json::value &headerLink,
                                 const boost::json::value &discoveryImage)
{
    // Replaces both values together: a call without a discovery image resets an earlier one to
    // null.
    d->headerLinks.insert(spaceId, { headerLink, discoveryImage });
}

void StandinAdmin::setDiscoveryCards(const boost::json::object &cards)
{
    d->cards = cards;
}

QString StandinAdmin::adminHostName(const StandinServer &server)
{
    // Cuts the port off at the first colon: "zuvo.test:8443" gives "admin.zuvo.test".
    return QStringLiteral("admin.") + server.host().section(QLatin1Char(':'), 0, 0);
}

AdminHostOnLoopback::AdminHostOnLoopback(const StandinServer &server)
    : m_host(StandinAdmin::adminHostName(server))
{
    // The name is kept in m_host so that the destructor removes the same entry it set here.
    connect_overrides::set(m_host, QStringLiteral("127.0.0.1"));
}

AdminHostOnLoopback::~AdminHostOnLoopback()
{
    connect_overrides::remove(m_host);
}

} // namespace zuvo::testing
