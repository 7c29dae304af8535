#include "core/widgets/dialog_runner.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace zuvo {

namespace {

// Turns the dialog's QML signal (and its destruction) into one C++ signal
// that a coroutine can await.
class DialogWaiter : public QObject
{
    Q_OBJECT

public slots:
    void onFinished(const QVariant &result) { emit finished(result); }

signals:
    void finished(const QVariant &result);
};

} // namespace

QCoro::Task<QVariant> execDialog(QObject *context, QUrl dialogUrl, QVariantMap properties)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        co_return QVariant();

    QQmlComponent component(engine, dialogUrl);
    // Creating from a component that did not load (a missing file, QML
    // errors) crashes inside Qt 6.4 instead of failing: refuse it first.
    if (!component.isReady()) {
        qWarning().noquote() << "dialog cannot be loaded:" << component.errorString();
        co_return QVariant();
    }
    QPointer<QObject> dialog
        = component.createWithInitialProperties(properties, qmlContext(context));
    if (!dialog) {
        qWarning().noquote() << "dialog cannot be created:" << component.errorString();
        co_return QVariant();
    }
    // The caller's object keeps the dialog alive while it is shown.
    dialog->setParent(context);
    // Without a root view naming the dialog area, the caller's window holds it.
    if (!dialog->property("parent").value<QQuickItem *>()) {
        if (auto *item = qobject_cast<QQuickItem *>(context); item && item->window())
            dialog->setProperty("parent", QVariant::fromValue(item->window()->contentItem()));
    }

    auto waiter = std::make_unique<DialogWaiter>();
    QObject::connect(dialog, SIGNAL(finished(QVariant)), waiter.get(), SLOT(onFinished(QVariant)));
    QObject::connect(dialog, &QObject::destroyed, waiter.get(),
                     [w = waiter.get()] { emit w->finished(QVariant()); });
    QMetaObject::invokeMethod(dialog, "open");

    const QVariant result = co_await qCoro(waiter.get(), &DialogWaiter::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result;
}

} // namespace zuvo

#include "dialog_runner.moc"
