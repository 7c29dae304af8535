#include "entry/app_entry.h"

#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZuvoBasePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoStatePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoPlugin)

// The symbol the Linux launcher looks up in data/app.so. It receives the
// command-line arguments after the program name, as UTF-8. (A visibility
// attribute alone exports nothing from a Windows DLL.)
extern "C" Q_DECL_EXPORT int zuvo_app_main(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return zuvo::startApplication(arguments);
}
