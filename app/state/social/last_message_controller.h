#pragma once

#include "core/models/stoat_message.h"
#include "state/keyed_objects.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <chrono>
#include <functional>
#include <optional>

namespace zuvo {

class AppState;
class StoatClient;

// The latest message of a channel as the channel lists preview it.
class LastMessage
{
    Q_GADGET
    Q_PROPERTY(QString authorId READ authorId CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    // Invalid when the id carries no time.
    Q_PROPERTY(QDateTime sentAt READ sentAtForViews CONSTANT)

public:
    LastMessage() = default;
    LastMessage(QString authorId, QString content, std::optional<QDateTime> sentAt)
        : m_authorId(std::move(authorId)),
          m_content(std::move(content)),
          m_sentAt(std::move(sentAt))
    { }

    const QString &authorId() const { return m_authorId; }
    const QString &content() const { return m_content; }
    const std::optional<QDateTime> &sentAt() const { return m_sentAt; }

    friend bool operator==(const LastMessage &, const LastMessage &) = default;

private:
    QDateTime sentAtForViews() const { return m_sentAt.value_or(QDateTime()); }

    QString m_authorId;
    QString m_content;
    std::optional<QDateTime> m_sentAt;
};

// One channel's preview, for views that show it.
class ChannelLastMessage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by LastMessageController")
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    // False until a message of the channel is known.
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(zuvo::LastMessage message READ message NOTIFY changed)

public:
    explicit ChannelLastMessage(QString channelId) : m_channelId(std::move(channelId)) { }

    const QString &channelId() const { return m_channelId; }
    bool known() const { return m_message.has_value(); }
    LastMessage message() const { return m_message.value_or(LastMessage()); }

Q_SIGNALS:
    void changed();

private:
    friend class LastMessageController;
    void assign(std::optional<LastMessage> message);

    const QString m_channelId;
    std::optional<LastMessage> m_message;
};

// The latest message of each channel (`lastMessageProvider`), from live
// "Message" events, the chat's history loads and fetches on demand. Memory
// only; every received message counts, whoever wrote it.
class LastMessageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")

public:
    using Clock = std::function<QDateTime()>;

    // A channel whose fetch failed or found nothing is not asked again
    // sooner than this.
    static constexpr std::chrono::seconds retryPause { 5 };

    // Listens to the session's events from now on; fetches the first page
    // of a channel's history through `client`.
    LastMessageController(AppState &appState, StoatClient &client, Clock clock = {},
                          QObject *parent = nullptr);

    const QHash<QString, LastMessage> &lastMessages() const { return m_lastMessages; }
    std::optional<LastMessage> lastMessage(const QString &channelId) const;
    // The channel's preview as views bind to it.
    Q_INVOKABLE zuvo::ChannelLastMessage *forChannel(const QString &channelId);

    // Records the first of `messages` (newest first); an empty list changes
    // nothing.
    void setFromMessages(const QString &channelId, const QList<StoatMessage> &messages);

    // Fetches the channel's latest message unless it has a preview, a fetch
    // for it runs or the last attempt began less than `retryPause` ago.
    // Never fails; the lists may call it for every channel at every rebuild.
    QCoro::Task<void> ensure(QString channelId);
    // The same, started from a screen without waiting.
    Q_INVOKABLE void ensureLastMessage(const QString &channelId);

Q_SIGNALS:
    void stateChanged();

private:
    void onMessage(const StoatMessage &message);
    void record(const QString &channelId, LastMessage message);

    StoatClient &m_client;
    Clock m_clock;
    QHash<QString, LastMessage> m_lastMessages;
    KeyedObjects<ChannelLastMessage> m_entries;
    // Kept for the controller's whole life.
    QSet<QString> m_inFlight;
    QHash<QString, QDateTime> m_lastAttempt;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::LastMessage)
