#include "engine_host.h"

#include <QGuiApplication>
#include <cstdio>

// The program a user starts: a Qt top-level application that hosts the
// application library from the "data" folder next to this executable.
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);

    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));

    zuvo::engine::EngineHost host(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    if (!host.start(arguments)) {
        std::fprintf(stderr, "zuvo_app: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    return application.exec();
}
