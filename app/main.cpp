#include "entry/app_entry.h"

#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZuvoBasePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoStatePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoPlugin)

// The one symbol the launcher looks up in data/app.so. It receives the
// command-line arguments after the program name, as UTF-8.
extern "C" __attribute__((visibility("default"))) int zuvo_app_main(int argc,
                                                                    const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return zuvo::startApplication(arguments);
}
