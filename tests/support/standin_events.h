#pragma once

#include "standin_server.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>

namespace zuvo::testing {

// A small Ready frame: two users, one space with two channels, a DM and two
// members (one of them an element that is not an object).
boost::json::object sampleReadyFrame();

// The JSON text of one frame.
QString frameText(const boost::json::object &frame);

// Makes the stand-in's "/ws" speak the event link. The script can be changed
// at any time; it is read when a frame arrives.
class StandinEventLink
{
public:
    explicit StandinEventLink(StandinServer &server);
    ~StandinEventLink();
    StandinEventLink(const StandinEventLink &) = delete;
    StandinEventLink &operator=(const StandinEventLink &) = delete;

    // Answer "Authenticate" with "Authenticated" and then readyFrame.
    bool answerAuthenticate = true;
    // Empty: any token is accepted; otherwise any other token is answered
    // with an "Error" frame.
    QString acceptedToken;
    boost::json::object readyFrame = sampleReadyFrame();
    // Sent right behind readyFrame, in the same turn, so that the client
    // reads them together with it.
    QList<boost::json::object> afterReady;
    // Answer "Ping" with "Pong".
    bool answerPings = true;

    // To every open connection.
    void send(const boost::json::object &frame);
    void sendText(const QString &text);
    void sendBinary(const QByteArray &bytes);

    // Frames the clients sent, parsed; and only those of one type.
    QList<boost::json::object> received() const;
    QList<boost::json::object> received(const char *type) const;

private:
    QPointer<StandinServer> m_server; // may go first
};

} // namespace zuvo::testing
