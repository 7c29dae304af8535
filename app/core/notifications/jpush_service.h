#pragma once

#include "core/channels/method_channel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// The bridge to the push service over the "zuvo/jpush" channel: starts the
// native side and opens the channel of a tapped push. This desktop has no
// native half, so the start fails and is logged; a later start tries again.
class JPushService : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit JPushService(std::shared_ptr<MethodChannelHost> host, Clock clock = {},
                          QObject *parent = nullptr);

    // The process-wide bridge, made at first use.
    static JPushService *instance();

    bool initialized() const { return m_initialized; }

    // Never fails; does nothing after one success.
    QCoro::Task<void> init();

    // Where a tapped push's channel goes (the notification shell's opening).
    void setOnOpenChannel(std::function<void(const QString &channelId)> open)
    {
        m_onOpenChannel = std::move(open);
    }

    // A call of the native side on "zuvo/jpush"; only "onOpened" with a
    // text (or nothing) is acted on.
    void handleNativeCall(const QString &method, const QVariant &arguments);
    // A tap report: a JSON object whose "cid" is the channel; the same
    // channel again within 2 s is dropped.
    void handleOpened(const QString &text);

private:
    MethodChannel m_channel;
    Clock m_clock;
    bool m_initialized = false;
    std::optional<QString> m_lastCid;
    QDateTime m_lastOpenedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    std::function<void(const QString &)> m_onOpenChannel;
};

} // namespace zuvo
