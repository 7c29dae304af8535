#pragma once

#include "standin_demo_world.h"
#include "standin_zuvo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <chrono>
#include <memory>

class QWebSocket;

namespace zuvo::testing {

class StandinAdmin;
class StandinChat;
class StandinEventLink;
class StandinServer;
class StandinSession;
class StandinSpaces;

// The demo account that tools/devserver signs in: by password, or by phone
// number and SMS code.
struct DemoCredentials
{
    QString email;
    QString password;
    QString phone;
    QString smsCode;
    QString userId;
};
DemoCredentials demoCredentials();

// The Ready frame the demo account receives before anything changed: a few
// users, two spaces with their channels and members, and direct messages.
boost::json::object demoReadyFrame();

// The stand-in serving the demo world (demoWorld()) as tools/devserver runs
// it: the start-up probe, the demo account's session routes, the chat
// (messages, reactions, pins, search, friends), the spaces (channels, roles,
// members, invites, uploads, link previews), the extension and admin APIs,
// and the event link. The link's Ready frame is built from the current state
// at each sign-in, and changes made through the chat routes reach every open
// link as events. In the direct message, the peer answers a little after
// each message of the demo account.
//
// The session routes point into it: keep it until the server stops serving
// (seedDemoData() ties it to the server).
class DemoServer : public QObject
{
public:
    explicit DemoServer(StandinServer &server, QObject *parent = nullptr);
    ~DemoServer() override;
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // How long the peer takes to answer in the direct message; it starts
    // typing after a third of it.
    std::chrono::milliseconds peerReplyDelay { 2000 };

    const DemoWorld &world() const { return m_world; } // as seeded
    StandinChat &chat() { return *m_chat; }
    StandinSpaces &spaces() { return *m_spaces; }
    StandinSession &session() { return *m_session; }
    StandinZuvo &zuvo() { return m_zuvo; }
    StandinEventLink &events() { return *m_events; }
    StandinServer *server() const { return m_server; }

    // The Ready frame of the current state: the spaces the demo account is a
    // member of with their channels and members, its direct messages and
    // groups, and the users.
    boost::json::object readyFrame() const;

private:
    void onLinkFrame(QWebSocket *from, const QString &text);
    void sendEvent(boost::json::object event);
    void answerAsPeer();

    QPointer<StandinServer> m_server;
    DemoWorld m_world;
    std::unique_ptr<StandinChat> m_chat;
    std::unique_ptr<StandinSpaces> m_spaces;
    StandinZuvo m_zuvo;
    std::unique_ptr<StandinAdmin> m_admin;
    std::unique_ptr<StandinSession> m_session;
    std::unique_ptr<StandinEventLink> m_events;
    bool m_peerAnswering = false;
    int m_peerAnswers = 0;
};

// Seeds the server with the demo: a DemoServer that lives as long as the
// server.
DemoServer &seedDemoData(StandinServer &server);

} // namespace zuvo::testing
