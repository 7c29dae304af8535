#pragma once

#include <QString>
#include <boost/json/object.hpp>

namespace zuvo::testing {

class StandinServer;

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

// The Ready frame the demo account receives: a few users, two spaces with
// their channels and members, and direct messages.
boost::json::object demoReadyFrame();

// Seeds the stand-in with the demo data that tools/devserver serves: the
// start-up probe, the session routes with the demo account, and the event
// link answering with demoReadyFrame(). What it sets up lives as long as the
// server.
void seedDemoData(StandinServer &server);

} // namespace zuvo::testing
