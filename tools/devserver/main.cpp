#include "standin_demo.h"
#include "standin_demo_signin.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <cstdio>

// Runs the stand-in server with demo data until it is stopped. Prints the
// host and the certificate digest the client must pin, one per line, then
// how the demo account signs in:
//   host=127.0.0.1:PORT
//   sha256=HEX
//   account=EMAIL
//   password=PASSWORD
//   phone=NUMBER
//   code=SMS CODE
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    zuvo::testing::StandinServer server;
    if (!server.start()) {
        std::fprintf(stderr, "zuvo_devserver: cannot listen on 127.0.0.1\n");
        return 1;
    }
    zuvo::testing::seedDemoData(server);
    zuvo::testing::seedDemoSignIn(server,
                                  zuvo::testing::demoSignInOptions(application.arguments()));

    const zuvo::testing::DemoCredentials demo = zuvo::testing::demoCredentials();
    std::printf("host=%s\nsha256=%s\naccount=%s\npassword=%s\nphone=%s\ncode=%s\n",
                qPrintable(server.host()),
                zuvo::testing::StandinServer::certificateSha256().constData(),
                qPrintable(demo.email), qPrintable(demo.password), qPrintable(demo.phone),
                qPrintable(demo.smsCode));
    std::fflush(stdout);
    return application.exec();
}
