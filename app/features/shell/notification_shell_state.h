#pragma once

#include "core/models/stoat_message.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// What surrounds the home screen while a user is signed in: the offline and
// connection strips, the banner for a message in another channel, the app
// links of every kind but connected sign-in, and what the application's
// lifecycle and the network's reachability set off.
class NotificationShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(Strip strip READ strip NOTIFY stripChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerChannelId READ bannerChannelId NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerAuthorId READ bannerAuthorId NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerLabel READ bannerLabel NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerContent READ bannerContent NOTIFY bannerChanged)

public:
    enum class Strip { NoStrip, Offline, Connecting, Reconnecting };
    Q_ENUM(Strip)

    static constexpr int bannerDurationMs = 4000;

    explicit NotificationShellState(QObject *parent = nullptr);
    ~NotificationShellState() override;

    // Set once, before the shell shows; starts listening to the session's
    // messages, the lifecycle, the network and app links.
    AppState *session() const;
    void setSession(AppState *session);

    Strip strip() const;
    bool bannerVisible() const { return m_bannerVisible; }
    QString bannerChannelId() const { return m_bannerChannelId; }
    QString bannerAuthorId() const { return m_bannerAuthorId; }
    QString bannerTitle() const { return m_bannerTitle; }
    QString bannerLabel() const { return m_bannerLabel; }
    QString bannerContent() const { return m_bannerContent; }
    bool offline() const { return m_offline; }
    std::optional<QUrl> pendingLink() const { return m_pendingLink; }

    // A message of the event link; raises the banner when it is for another
    // channel the user wants to hear about.
    void onMessage(const StoatMessage &message);
    // The banner's tap: opens its channel.
    Q_INVOKABLE void openBanner();
    Q_INVOKABLE void dismiss();

    // Opens a channel the snapshot holds: selects it and marks it read.
    Q_INVOKABLE void openChannel(const QString &channelId);
    // Acts on one app link; connected sign-in is the root view's.
    void dispatchDeepLink(const QUrl &link);
    // Tries the stored link again, once.
    Q_INVOKABLE void retryInitialLink();

    void handleLifecycleChange(Qt::ApplicationState state);
    // A reachability result of the platform; a change of network while
    // online counts as a result too.
    void handleConnectivity(bool online);

Q_SIGNALS:
    void sessionChanged();
    void stripChanged();
    void bannerChanged();
    // App links for pages the shell pushes.
    void walletRequested();
    void addFriendRequested();
    // An app link selected this channel; layouts that show chats as pages
    // open it.
    void chatRequested(const QString &channelId);

private:
    void start();
    void startDeepLinkListener();
    void startConnectivityListener();
    void hideBanner();
    void retryAfterNextFrame();

    QPointer<AppState> m_session;
    bool m_started = false;
    bool m_bannerVisible = false;
    QString m_bannerChannelId;
    QString m_bannerAuthorId;
    QString m_bannerTitle;
    QString m_bannerLabel;
    QString m_bannerContent;
    QTimer m_bannerTimer;
    bool m_offline = false;
    std::optional<QUrl> m_pendingLink;
    Qt::ApplicationState m_lifecycleState = Qt::ApplicationActive;
};

} // namespace zuvo
