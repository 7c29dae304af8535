#include "large_account.h"
#include "standin_demo.h"
#include "standin_demo_arrivals.h"
#include "standin_demo_signin.h"
#include "standin_events.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QWebSocket>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>

namespace {

// "--info-file=PATH": where a launcher reads how to reach the server.
QString infoFilePath(const QStringList &arguments)
{
    const QString prefix = QStringLiteral("--info-file=");
    for (const QString &argument : arguments) {
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return {};
}

// Written whole or not at all, so that a reader never sees half of it.
bool writeInfoFile(const QString &path, const QString &host)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("host=" + host.toUtf8()
               + "\nsha256=" + zuvo::testing::StandinServer::certificateSha256() + '\n');
    return file.commit();
}

namespace json = boost::json;

// "--large-account": the demo account is also a member of every space of
// the large account the benchmarks load (200 spaces, 5,000 channels, 20,000
// users, 100,000 members), added to its Ready frame at each sign-in.
void serveLargeAccount(zuvo::testing::DemoServer &demo, zuvo::testing::StandinServer &server)
{
    auto large
        = std::make_shared<json::object>(json::parse(zuvo::largeAccount::readyFrame()).as_object());
    const std::string self = demo.world().selfId.toStdString();
    json::array &members = large->at("members").as_array();
    for (int space = 0; space < zuvo::largeAccount::spaceCount; ++space) {
        members.push_back(json::object {
            { "_id",
              json::object { { "server", zuvo::largeAccount::spaceId(space) }, { "user", self } } },
            { "joined_at", "2024-03-01T12:00:00.000Z" },
            { "roles", json::array {} } });
    }
    // Its direct messages are another user's.
    json::array &channels = large->at("channels").as_array();
    for (auto it = channels.begin(); it != channels.end();) {
        const json::value *type = it->as_object().if_contains("channel_type");
        it = type && *type == "DirectMessage" ? channels.erase(it) : it + 1;
    }
    // After the demo has built the frame of this sign-in (the server reports
    // a frame before the link answers it).
    QObject::connect(&server, &zuvo::testing::StandinServer::webSocketTextReceived, &demo,
                     [&demo, large](QWebSocket *socket, const QString &text) {
                         json::error_code error;
                         const json::value sent = json::parse(text.toStdString(), error);
                         const json::value *type = error || !sent.is_object()
                             ? nullptr
                             : sent.get_object().if_contains("type");
                         if (!type || *type != "Authenticate")
                             return;
                         // In one piece: the client's QtWebSockets (6.4) loses
                         // the first of a 20 MB message's fragments now and then
                         // and closes the link on the next one.
                         socket->setOutgoingFrameSize(
                             std::min<quint64>(QWebSocket::maxOutgoingFrameSize(), 256 << 20));
                         json::object &frame = demo.events().readyFrame;
                         for (const char *list : { "users", "servers", "channels", "members" }) {
                             json::array &into = frame[list].as_array();
                             const json::array &extra = large->at(list).as_array();
                             into.insert(into.end(), extra.begin(), extra.end());
                         }
                     });
}

} // namespace

// Runs the stand-in server with demo data until it is stopped. Tells on
// standard output how to sign in to the demo account, then each SMS code it
// sends and each QR ticket's states as the client sees them. With
// "--info-file=PATH" it also writes the host and the certificate digest the
// client must pin to PATH:
//   host=127.0.0.1:PORT
//   sha256=HEX
// "--large-account" adds the benchmarks' large account to the demo
// account's Ready (bench/app_memory).
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    zuvo::testing::StandinServer server;
    if (!server.start()) {
        std::fprintf(stderr, "zuvo_devserver: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const zuvo::testing::DemoSignInOptions options
        = zuvo::testing::demoSignInOptions(application.arguments());
    const zuvo::testing::DemoCredentials demo = zuvo::testing::demoCredentials();
    std::printf("Stand-in server at %s with demo data. Sign in with\n"
                "  password: %s / %s\n"
                "  SMS code: phone %s, code %s (printed again when the client asks for one)\n"
                "  QR code:  leave it on screen: scanned after %g s, confirmed after %g s\n",
                qPrintable(server.host()), qPrintable(demo.email), qPrintable(demo.password),
                qPrintable(demo.phone), qPrintable(demo.smsCode), options.qrScannedAfterMs / 1000.0,
                options.qrConfirmedAfterMs / 1000.0);
    std::fflush(stdout);
    zuvo::testing::DemoServer &demoServer = zuvo::testing::seedDemoData(server);
    zuvo::testing::startDemoArrivals(demoServer);
    if (application.arguments().contains(QStringLiteral("--large-account")))
        serveLargeAccount(demoServer, server);
    zuvo::testing::seedDemoSignIn(server, options);

    const QString infoFile = infoFilePath(application.arguments());
    if (!infoFile.isEmpty() && !writeInfoFile(infoFile, server.host())) {
        std::fprintf(stderr, "zuvo_devserver: cannot write %s\n", qPrintable(infoFile));
        return 1;
    }
    return application.exec();
}
