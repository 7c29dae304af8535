/*
 * Gives QML a one-shot fetch with two required inputs, a status to switch on and a row model to
 * show.
 */
#pragma once

#include "features/chat_page/message_hit_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Lets moc's generated code see the full AppState, while this header makes do with a forward
// declaration.
Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The pinned messages of a channel, fetched anew each time the sheet opens
// and never cached; an answer after the sheet closed is dropped.
class PinnedMessagesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged REQUIRED)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(zuvo::MessageHitModel *messages READ messages CONSTANT)

public:
    // Loading holds from construction, even before the inputs are set; load() then settles on one
    // of the others.
    enum class Status { Loading, Failed, Empty, Loaded };
    Q_ENUM(Status)

    explicit PinnedMessagesState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId);
    Status status() const { return m_status; }
    MessageHitModel *messages() const { return m_messages; }

signals:
    void sessionChanged();
    void channelIdChanged();
    void statusChanged();

private:
    void start();
    QCoro::Task<void> load();
    void setStatus(Status status);

    // Becomes null when the session is destroyed, which load() checks after its wait.
    QPointer<AppState> m_session;
    QString m_channelId;
    Status m_status = Status::Loading;
    // Created in the constructor as a child of this object, which therefore deletes it.
    MessageHitModel *m_messages;
    // Set by start() and not reset: a new fetch needs a new object.
    bool m_started = false;
};

} // namespace zuvo
