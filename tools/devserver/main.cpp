#include "standin_demo.h"
#include "standin_demo_arrivals.h"
#include "standin_demo_signin.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QSaveFile>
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

} // namespace

// Runs the stand-in server with demo data until it is stopped. Tells on
// standard output how to sign in to the demo account, then each SMS code it
// sends and each QR ticket's states as the client sees them. With
// "--info-file=PATH" it also writes the host and the certificate digest the
// client must pin to PATH:
//   host=127.0.0.1:PORT
//   sha256=HEX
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
    zuvo::testing::startDemoArrivals(zuvo::testing::seedDemoData(server));
    zuvo::testing::seedDemoSignIn(server, options);

    const QString infoFile = infoFilePath(application.arguments());
    if (!infoFile.isEmpty() && !writeInfoFile(infoFile, server.host())) {
        std::fprintf(stderr, "zuvo_devserver: cannot write %s\n", qPrintable(infoFile));
        return 1;
    }
    return application.exec();
}
