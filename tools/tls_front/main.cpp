/*
 * Loads a certificate and key from the program's embedded resources, starts a TlsFront on a
 * loopback port the system picks, and runs the event loop that serves it. The port is known only
 * after listening succeeds, so the optional port file and the line on standard output come after
 * that. A missing key, a failed listen or an unwritable port file ends the program with code 1.
 */
#include "tls_front.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

// A resource that cannot be opened gives an empty array; the certificate or key built from it is
// then null, which main tests.
QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves TLS with the stand-in's certificate in front of stand-in servers that listen in "
        "plain TCP on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portFile(
        QStringLiteral("port-file"),
        QStringLiteral("Where to write the control port once it listens."), QStringLiteral("path"));
    parser.addOption(portFile);
    parser.process(app);

    const QSslCertificate certificate(readResource(QStringLiteral(":/standin/standin.crt")),
                                      QSsl::Pem);
    const QSslKey key(readResource(QStringLiteral(":/standin/standin.key")), QSsl::Rsa);
    if (certificate.isNull() || key.isNull()) {
        std::fprintf(stderr, "tls-front: the stand-in's certificate or key is missing\n");
        return 1;
    }
    TlsFront front(certificate, key);
    if (!front.listen()) {
        std::fprintf(stderr, "tls-front: cannot listen on 127.0.0.1\n");
        return 1;
    }
    // Written whole or not at all: the script waiting for it never reads half.
    if (parser.isSet(portFile)) {
        QSaveFile file(parser.value(portFile));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QByteArray::number(front.port()) + '\n') < 0 || !file.commit()) {
            std::fprintf(stderr, "tls-front: cannot write the port file\n");
            return 1;
        }
    }
    std::printf("tls-front: control port %u\n", unsigned(front.port()));
    // app.exec() keeps running, so on a pipe the line would otherwise sit in the buffer.
    std::fflush(stdout);
    return app.exec();
}
