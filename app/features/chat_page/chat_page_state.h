#pragma once

#include "core/models/stoat_channel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;
class MemberIdsEntry;

// What the chat page of one channel shows around the chat view: the title
// (a DM's peer for direct messages), whether it is a space's channel and a
// voice one, its description, the online and total member counts of the
// space, and the pinned list, whose chosen message the page jumps to. The
// channel is followed in the session's channel map, so a rename shows at
// once.
class ChatPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(
        zuvo::StoatChannel channel READ channel WRITE setChannel NOTIFY channelChanged REQUIRED)
    Q_PROPERTY(QString channelId READ channelId NOTIFY channelChanged)
    Q_PROPERTY(QString serverId READ serverId NOTIFY channelChanged)
    Q_PROPERTY(bool spaceChannel READ spaceChannel NOTIFY channelChanged)
    Q_PROPERTY(bool voice READ voice NOTIFY channelChanged)
    Q_PROPERTY(QString description READ description NOTIFY channelChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY countsChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY countsChanged)

public:
    explicit ChatPageState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    // The channel as last seen in the session, else as given.
    StoatChannel channel() const;
    void setChannel(const StoatChannel &channel);

    QString channelId() const { return m_given.id(); }
    QString serverId() const { return channel().serverId().value_or(QString()); }
    bool spaceChannel() const { return channel().serverId().has_value(); }
    bool voice() const { return channel().isVoice(); }
    QString description() const { return channel().description().value_or(QString()); }
    const QString &title() const { return m_title; }
    int onlineCount() const { return m_onlineCount; }
    int memberCount() const { return m_memberCount; }

    // Opens the pinned list; a chosen message comes back as jumpRequested.
    Q_INVOKABLE void showPinnedSheet(QQuickItem *context);

signals:
    void sessionChanged();
    void channelChanged();
    void titleChanged();
    void countsChanged();
    // The chat view scrolls to the message.
    void jumpRequested(const QString &messageId);

private:
    void rewire();
    void refreshTitle();
    void refreshCounts();
    QCoro::Task<void> pinnedSheet(QPointer<QQuickItem> context);

    QPointer<AppState> m_session;
    StoatChannel m_given;
    QList<QMetaObject::Connection> m_connections;
    QPointer<MemberIdsEntry> m_memberIds;
    QString m_title;
    int m_onlineCount = 0;
    int m_memberCount = 0;
};

} // namespace zuvo
