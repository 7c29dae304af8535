#pragma once

#include "standin_server.h"

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>

namespace zuvo::testing {

// The public admin API that the instance's sibling host "admin." + host
// serves under "/api/v1": voice-room head counts, space header links with
// their discovery images, discovery cards and the card pictures. The stand-in
// serves it on its own port; AdminHostOnLoopback makes the admin host name
// reach it.
class StandinAdmin
{
public:
    explicit StandinAdmin(StandinServer &server);

    // "rooms" of GET "/api/v1/public/voice/rooms": channel id -> count.
    void setVoiceRooms(const boost::json::object &rooms);
    // The header-link record of a space; a space without one answers nulls.
    void setHeaderLink(const QString &spaceId, const boost::json::value &headerLink,
                       const boost::json::value &discoveryImage = nullptr);
    // The whole answer of GET "/api/v1/public/discovery/cards".
    void setDiscoveryCards(const boost::json::object &cards);

    // Host name (without port) of the admin API for a stand-in host.
    static QString adminHostName(const StandinServer &server);

private:
    struct State;
    std::shared_ptr<State> d;
};

// While it lives, requests for the stand-in's admin host go to 127.0.0.1.
class AdminHostOnLoopback
{
public:
    explicit AdminHostOnLoopback(const StandinServer &server);
    ~AdminHostOnLoopback();
    AdminHostOnLoopback(const AdminHostOnLoopback &) = delete;
    AdminHostOnLoopback &operator=(const AdminHostOnLoopback &) = delete;

private:
    QString m_host;
};

} // namespace zuvo::testing
