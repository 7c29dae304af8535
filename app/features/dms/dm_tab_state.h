#pragma once

#include "core/models/stoat_channel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The operations of the "私信" and "好友" tabs: the start steps, opening a
// conversation, the DM menu's actions and the friend actions. It holds no
// state of its own; what the tabs show comes from the session's controllers
// through DmListModel and FriendsTabModel. Outcomes are reported as notices
// (4 s toasts).
class DmTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool showFriends READ showFriends WRITE setShowFriends NOTIFY showFriendsChanged)

public:
    explicit DmTabState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    bool showFriends() const { return m_showFriends; }
    void setShowFriends(bool showFriends);

    // Queues the start steps after the current task: the related users'
    // profiles, and on the friends tab the address-book sync unless it has
    // users, is loading or carries an error.
    Q_INVOKABLE void start();

    // Selects the conversation and marks it read; the view then pushes it.
    Q_INVOKABLE void openChannel(const QString &channelId);
    // The server's DM with the user, once the Ready snapshot holds it:
    // channelReady follows, or the notice "无法打开私信，请重试".
    Q_INVOKABLE void openDmWith(const QString &userId);

    // The DM menu's first action: "通知：" and the effective level's label.
    Q_INVOKABLE QString notifyLabel(const QString &channelId) const;
    Q_INVOKABLE bool notifyMuted(const QString &channelId) const;
    Q_INVOKABLE bool isFavorite(const QString &channelId) const;
    Q_INVOKABLE void toggleFavorite(const QString &channelId);
    Q_INVOKABLE void markRead(const QString &channelId);

    // A received request: accepted, or declined.
    Q_INVOKABLE void acceptRequest(const QString &userId);
    Q_INVOKABLE void declineRequest(const QString &userId);

    // Opens "tel:" with the address-book friend's number.
    Q_INVOKABLE void callPhone(const QString &phone);

Q_SIGNALS:
    void sessionChanged();
    void showFriendsChanged();
    void notice(const QString &text);
    // A conversation to push as a chat page.
    void channelReady(const zuvo::StoatChannel &channel);

private:
    static QCoro::Task<void> acceptTask(QPointer<DmTabState> self, QString userId);
    static QCoro::Task<void> declineTask(QPointer<DmTabState> self, QString userId);
    static QCoro::Task<void> openDmTask(QPointer<DmTabState> self, QString userId);

    QPointer<AppState> m_session;
    bool m_showFriends = false;
};

} // namespace zuvo
