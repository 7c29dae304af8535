#pragma once

#include "offline_session.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "stoat_client_fixture.h"
#include "ulid_test_utils.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <boost/json.hpp>
#include <memory>
#include <optional>

namespace zuvo::testing {

// A session scope that nobody signs into: the social controllers take their
// events from its event router. The clock is a value tests move.
struct SocialFixture
{
    std::unique_ptr<AppState> app = offlineSession();
    QDateTime now { QDate(2024, 3, 1), QTime(12, 0) };

    std::function<QDateTime()> clock()
    {
        return [this] {
            return now;
        };
    }

    void publish(const boost::json::object &event) { app->events()->route(event); }
    void advanceMs(qint64 ms) { now = now.addMSecs(ms); }
};

// A stand-in chat server and a signed-in client of it, for the
// controllers' server operations. Tests script its routes.
struct StandinChat
{
    StandinServer server;
    std::unique_ptr<StoatClient> client;

    StandinChat()
    {
        if (!server.start())
            qFatal("stand-in server cannot listen");
        client = makeStandinClient(server.host());
        client->setToken(QStringLiteral("token-me"));
    }
};

// A "Message" event as the server sends it; absent members are left out.
inline boost::json::object messageEvent(const QString &channel,
                                        const std::optional<QString> &author, const QString &id,
                                        const std::optional<QString> &content = std::nullopt)
{
    boost::json::object event { { "type", "Message" },
                                { "_id", id.toStdString() },
                                { "channel", channel.toStdString() } };
    if (author)
        event["author"] = author->toStdString();
    if (content)
        event["content"] = content->toStdString();
    return event;
}

} // namespace zuvo::testing
