#include "engine_host.h"
#include "entry_arguments.h"
#include "first_frame_reveal.h"

#include <QGuiApplication>
#include <cstdio>

// The program a user starts: a Qt top-level application that hosts the
// application library from the "data" folder next to this executable. It
// ends with 0 once the window is closed, and with 1, showing nothing, when the
// library, its entry or the window cannot be created.
int main(int argc, char *argv[])
{
    // Before Qt consumes its own options: the application gets the command
    // line as it was given.
    const QByteArrayList arguments = zuvo::engine::entryArguments(argc, argv);
    QGuiApplication application(argc, argv);

    zuvo::engine::FirstFrameReveal reveal;
    zuvo::engine::EngineHost host(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    if (!host.start(arguments)) {
        std::fprintf(stderr, "zuvo_app: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    return application.exec();
}
