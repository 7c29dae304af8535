/*
 * Builds QML views in one engine and gathers their warnings in one list, from the engine's
 * warnings signal and from the errors of each component it loads. The constructor prepares the
 * engine once. Each load then replaces the previous root object, and the destructor waits for
 * pending pictures before the members go.
 */
#include "qml_harness.h"

#include "core/widgets/cached_image_provider.h"
#include "entry/app_entry.h"
#include "qml_warnings.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlError>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZuvoBasePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoStatePlugin)
Q_IMPORT_QML_PLUGIN(ZuvoPlugin)

namespace zuvo::testing {

QmlHarness::QmlHarness()
{
    failOnQmlWarnings();
    m_engine.addImportPath(QLatin1String(zuvo::qmlImportPath));
    m_engine.setOutputWarningsToStandardError(true);
    QObject::connect(&m_engine, &QQmlEngine::warnings, &m_engine,
                     [this](const QList<QQmlError> &warnings) {
                         for (const QQmlError &warning : warnings)
                             m_warnings.append(warning.toString());
                     });
}

QmlHarness::~QmlHarness()
{
    // Pictures still on their way would be handed to a loader that is gone.
    if (!QTest::qWaitFor([] { return CachedImageProvider::unfinishedCount() == 0; }, 5000))
        qWarning("pictures still loading when the engine goes");
}

QUrl QmlHarness::moduleUrl(const QString &relativePath)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/") + relativePath);
}

QObject *QmlHarness::load(const QUrl &url)
{
    // Repeated here because the constructor may have run outside a test function, where the call
    // does nothing.
    failOnQmlWarnings();
    QQmlComponent component(&m_engine, url);
    // The new root is created before reset destroys the old one, so both exist for a moment. A
    // failed create gives null and still drops the old view.
    m_root.reset(component.create());
    for (const QQmlError &error : component.errors())
        m_warnings.append(error.toString());
    // Bindings evaluated after creation report their warnings on the next turns.
    QCoreApplication::processEvents();
    return m_root.get();
}

} // namespace zuvo::testing
