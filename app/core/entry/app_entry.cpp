#include "core/entry/app_entry.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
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
    return engine->rootObjects().isEmpty() ? 1 : 0;
}

} // namespace zuvo
