#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zuvo {

// System notifications for messages that arrive while the window is not in
// front. This desktop build shows none: both calls do nothing.
class LocalPushService : public QObject
{
    Q_OBJECT

public:
    explicit LocalPushService(QObject *parent = nullptr);

    // The process-wide service, made at first use.
    static LocalPushService *instance();

    void init() { }
    void showMessage(const QString &text, bool soundEnabled)
    {
        Q_UNUSED(text);
        Q_UNUSED(soundEnabled);
    }

    // Where a tapped notification's channel goes.
    void setOnOpen(std::function<void(const QString &channelId)> open)
    {
        m_onOpen = std::move(open);
    }

private:
    std::function<void(const QString &)> m_onOpen;
};

} // namespace zuvo
