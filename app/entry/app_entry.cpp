#include "entry/app_entry.h"

#include "config/built_in_settings.h"
#include "config/instance_resolver.h"
#include "core/compliance/compliance_service.h"
#include "core/deep_link/deep_link_service.h"
#include "core/net/cached_proxy_factory.h"
#include "core/storage/safe_storage.h"
#include "core/widgets/image_cache.h"
#include "entry/qt_translations.h"
#include "entry/window_setup.h"
#include "state/app_state.h"
#include "state/network_factory.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

namespace zuvo {

namespace {

const QUrl mainViewUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/shell/Main.qml"));

// The instance first, then the one session scope; the window, shown
// meanwhile, then builds the root view inside it.
QCoro::Task<void> startSession(QPointer<QObject> window)
{
    const InstanceConfig config = co_await InstanceResolver().resolve();
    if (!window)
        co_return;

    auto *appState = new AppState(config, SafeStorage(), NetworkFactory::standard(), {},
                                  QCoreApplication::instance());
    AppState::setInstance(appState);
    auto *compliance = new ComplianceService(SafeStorage(), QCoreApplication::instance());
    ComplianceService::setShared(compliance);
    // Like the engine, the session goes when the event loop ends: its links
    // close with timers and sockets that need a living application.
    for (QObject *sessionObject :
         { static_cast<QObject *>(appState), static_cast<QObject *>(compliance) })
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         sessionObject, &QObject::deleteLater);

    window->setProperty("sessionReady", true);
}

} // namespace

int startApplication(const QStringList &arguments)
{
    // An app link on the command line is the launch link.
    DeepLinkService::instance()->setInitialLink(DeepLinkService::linkFromArguments(arguments));

    // Before anything reads the preferences store or the data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("ZUVONelu"));
    QCoreApplication::setApplicationName(QStringLiteral("ZUVONelu"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Before the first built-in dialog or menu is made.
    if (!installQtTranslations(QLocale::system(), qtTranslationFolders()))
        qWarning() << "Qt's Chinese texts not found; built-in dialogs stay in English";
    // Before the first text is laid out.
    QFont font = QGuiApplication::font();
    font.setFamilies({ settings::applicationFontFamily });
    QGuiApplication::setFont(font);

    // Before the first request asks for a proxy.
    CachedProxyFactory::install();

    // Decoded pictures: 300 at most and 64 MiB at most.
    ImageCache::shared()->setLimits(ImageCache::defaultMaxPictures, ImageCache::defaultMaxBytes);

    // Lives as long as the event loop that the launcher runs. It goes when
    // the loop ends, not with the application object: its picture loader
    // thread cannot be stopped once the application is being torn down.
    auto *engine = new QQmlApplicationEngine(QCoreApplication::instance());
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, engine,
                     &QObject::deleteLater);
    engine->addImportPath(QLatin1String(qmlImportPath));

    // The window set-up runs on its own once the window exists, beside the
    // instance resolution; nobody waits for it.
    QObject::connect(
        engine, &QQmlApplicationEngine::objectCreated, engine,
        [](QObject *object, const QUrl &url) {
            if (url == mainViewUrl)
                setUpWindow(qobject_cast<QQuickWindow *>(object));
        },
        Qt::SingleShotConnection);

    engine->load(mainViewUrl);
    if (engine->rootObjects().isEmpty()) {
        qCritical("the root view could not be created");
        return 1;
    }
    startSession(engine->rootObjects().constFirst());
    return 0;
}

} // namespace zuvo
