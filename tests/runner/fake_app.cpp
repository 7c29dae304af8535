#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

// A library in the place of the application. It writes the arguments it
// receives, one a line, to $FAKE_APP_LOG, then fails when $FAKE_APP_FAIL is
// set; otherwise it shows a window and closes it once that window is opaque
// after its first frame, noting the window's opacity when it was shown.
extern "C" __attribute__((visibility("default"))) int zuvo_app_main(int argc,
                                                                    const char *const *argv)
{
    QFile log(qEnvironmentVariable("FAKE_APP_LOG"));
    if (!log.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < argc; ++i)
        log.write("argument " + QByteArray(argv[i]).toHex() + '\n');
    if (qEnvironmentVariableIsSet("FAKE_APP_FAIL"))
        return 1;

    auto *window = new QQuickWindow;
    window->setColor(Qt::darkBlue);
    window->resize(200, 100);
    window->show();
    log.write("opacity when shown " + QByteArray::number(window->opacity()) + '\n');
    log.close();
    QObject::connect(window, &QWindow::opacityChanged, window, [window](qreal opacity) {
        if (opacity == 1)
            QTimer::singleShot(0, window, &QWindow::close);
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window,
                     &QObject::deleteLater);
    return 0;
}
