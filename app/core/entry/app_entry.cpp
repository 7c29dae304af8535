#include "core/entry/app_entry.h"

#include "core/entry/window_setup.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

namespace zuvo {

int startApplication(const QStringList &arguments)
{
    // The command line is passed through by the launcher but not read.
    Q_UNUSED(arguments);

    QQuickStyle::setStyle(QStringLiteral("Material"));

    // Owned by the application object so it lives exactly as long as the
    // event loop that the launcher runs.
    auto *engine = new QQmlApplicationEngine(QCoreApplication::instance());
    engine->addImportPath(QLatin1String(qmlImportPath));
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/shell/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return 1;
    setUpWindow(qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst()));
    return 0;
}

} // namespace zuvo
