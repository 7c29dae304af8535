/*
 * Starts the native push side over a channel and turns its tap reports into calls of the open
 * handler. handleNativeCall() filters by method and argument type, then handleOpened() parses the
 * text, drops quick repeats and passes the channel id on. The clock is injected, so the repeat
 * window can be tested without waiting.
 */
#include "core/notifications/jpush_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>

namespace zuvo {

JPushService::JPushService(std::shared_ptr<MethodChannelHost> host, Clock clock, QObject *parent)
    : QObject(parent),
      m_channel(QStringLiteral("zuvo/jpush"), std::move(host)),
      m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] {
            return QDateTime::currentDateTime();
        };
}

JPushService *JPushService::instance()
{
    // Parented to the application object, so first use belongs after that object is created.
    static JPushService *service
        = new JPushService(MethodChannelHost::platform(), {}, QCoreApplication::instance());
    return service;
}

QCoro::Task<void> JPushService::init()
{
    if (m_initialized)
        co_return;
    // The service can be destroyed while the call is awaited; no member may be touched after that
    // without this check.
    QPointer<JPushService> self(this);
    try {
        const QVariant registrationId = co_await m_channel.invokeMethod(QStringLiteral("init"), {});
        if (!self)
            co_return;
        // Set only after an answer, so a failed start leaves it false and the next init() tries
        // again.
        m_initialized = true;
        qDebug().noquote() << QStringLiteral("[JPush] init ok, regId=") + registrationId.toString();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[JPush] init failed: ")
                + QString::fromUtf8(error.what());
    }
}

void JPushService::handleNativeCall(const QString &method, const QVariant &arguments)
{
    if (method != QLatin1String("onOpened"))
        return;
    // A null argument passes and becomes an empty text, which handleOpened() ignores.
    if (!arguments.isNull() && arguments.typeId() != QMetaType::QString)
        return;
    handleOpened(arguments.toString());
}

void JPushService::handleOpened(const QString &text)
{
    if (text.isEmpty())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError
            ? parseError.errorString()
            : QStringLiteral("not an object");
        qDebug().noquote() << QStringLiteral("[JPush] parse open event failed: ") + reason;
        return;
    }
    const QJsonValue cidValue = document.object().value(QStringLiteral("cid"));
    // The id may come as a number or a text: 42 and "42" both give "42". Other types give an empty
    // text and are dropped.
    const QString cid
        = cidValue.isDouble() ? QString::number(cidValue.toInteger()) : cidValue.toString();
    if (cid.isEmpty())
        return;
    const QDateTime now = m_clock();
    // Dropped reports do not move the time, so the window runs from the last accepted one: of taps
    // at 0, 1 and 2 s the second is dropped and the third opens. Another channel passes at once.
    if (m_lastCid == cid && m_lastOpenedAt.secsTo(now) < 2)
        return;
    m_lastCid = cid;
    m_lastOpenedAt = now;
    if (m_onOpenChannel)
        m_onOpenChannel(cid);
}

} // namespace zuvo
