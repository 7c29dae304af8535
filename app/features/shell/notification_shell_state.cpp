/*
 * Turns session, lifecycle, network and link events into banner and strip state for views to bind
 * to, and into signals asking for pages. The first non-null session makes start() connect
 * everything, once; from then on those connections drive the object. A message passes the filters
 * in onMessage() and ends as a banner or, while the application is not active, as a local
 * notification. A link that cannot be followed yet waits in m_pendingLink, which holds one link,
 * and is retried after a frame, when the session becomes ready or when the application becomes
 * active.
 */
#include "features/shell/notification_shell_state.h"

#include "core/deep_link/deep_link_service.h"
#include "core/notifications/jpush_service.h"
#include "core/notifications/local_push_service.h"
#include "core/widgets/image_cache.h"
#include "state/app_state.h"
#include "state/auth_controller.h"
#include "state/derived/derived_state.h"
#include "state/events/event_router.h"
#include "state/fire_and_forget.h"
#include "state/local/notification_settings_controller.h"
#include "state/local/pending_messages_controller.h"
#include "state/social/friends_controller.h"
#include "state/social/unread_controller.h"

#include <QGuiApplication>
#include <QNetworkInformation>
#include <QQuickWindow>

namespace zuvo {

namespace {

// The banner's text for a message without text of its own.
QString contentOf(const StoatMessage &message)
{
    if (!message.content().isEmpty())
        return message.content();
    return message.attachments().isEmpty() ? QStringLiteral("[新消息]")
                                           : QStringLiteral("[附件消息]");
}

} // namespace

NotificationShellState::NotificationShellState(QObject *parent) : QObject(parent)
{
    m_bannerTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by 5 %, which would be 200 ms of these 4000.
    m_bannerTimer.setTimerType(Qt::PreciseTimer);
    m_bannerTimer.setInterval(bannerDurationMs);
    connect(&m_bannerTimer, &QTimer::timeout, this, &NotificationShellState::hideBanner);
}

NotificationShellState::~NotificationShellState() = default;

AppState *NotificationShellState::session() const
{
    return m_session;
}

void NotificationShellState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
    start();
}

void NotificationShellState::start()
{
    // A null session leaves m_started false, so a later one can still start the listeners. After
    // that the connections are not made a second time.
    if (m_started || !m_session)
        return;
    m_started = true;
    // The signal reports changes only, so the current state is read here; onMessage() relies on it
    // to choose between banner and notification.
    m_lifecycleState = QGuiApplication::applicationState();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &NotificationShellState::handleLifecycleChange);
    connect(m_session->events(), &EventRouter::messageReceived, this,
            &NotificationShellState::onMessage);
    connect(m_session, &AppState::connectionStateChanged, this,
            &NotificationShellState::stripChanged);

    // The push services are shared instances that may call back after this object is gone; the
    // guarded pointer turns such a call into nothing.
    const QPointer<NotificationShellState> self(this);
    const auto open = [self](const QString &channelId) {
        if (self)
            self->openChannel(channelId);
    };
    LocalPushService::instance()->setOnOpen(open);
    JPushService::instance()->setOnOpenChannel(open);

    startDeepLinkListener();
    startConnectivityListener();
}

// A working link outranks the platform's report: connected shows no strip even while m_offline is
// set. Otherwise offline hides the finer states, and a missing session counts as disconnected,
// giving Reconnecting when online.
NotificationShellState::Strip NotificationShellState::strip() const
{
    const WsStatus link = m_session ? m_session->connectionState() : WsStatus::disconnected;
    if (link == WsStatus::connected)
        return Strip::NoStrip;
    if (m_offline)
        return Strip::Offline;
    return link == WsStatus::connecting ? Strip::Connecting : Strip::Reconnecting;
}

// The checks run from identity to preference, and the first that fails drops the message silently:
// own messages, the selected channel, channels the snapshot lacks, blocked authors, then the
// notification settings. Nothing is stored before all have passed, so a dropped message leaves a
// visible banner and its timer untouched.
void NotificationShellState::onMessage(const StoatMessage &message)
{
    if (!m_session)
        return;
    const std::optional<StoatUser> &self = m_session->auth()->state().user();
    if (!self)
        return;
    const QString channelId = message.channelId();
    if (channelId.isEmpty())
        return;
    const QString authorId = message.authorId();
    if (authorId == self->id())
        return;
    DerivedState *derived = m_session->derived();
    if (derived->selectedChannelId() == channelId)
        return;
    const StoatChannel *channel = derived->channels().find(channelId);
    if (!channel)
        return;
    // A message without an author id cannot match a block; it goes on and gets the general title
    // below.
    if (!authorId.isEmpty() && m_session->friends()->isBlocked(authorId))
        return;
    // A channel without a server passes an empty space id to the settings and is labelled as a
    // direct message further down.
    const QString spaceId = channel->serverId().value_or(QString());
    const bool mentioned = message.mentions().contains(self->id());
    if (!m_session->notificationSettings()->shouldNotify(channelId, mentioned, spaceId))
        return;

    const StoatUser *author = authorId.isEmpty() ? nullptr : derived->allUsers().find(authorId);
    const QString title = author ? author->username() : QStringLiteral("新消息");
    const bool direct = !channel->serverId().has_value();
    const QString label = direct ? QStringLiteral("私信") : u'#' + channel->name();
    const QString content = contentOf(message);

    // Inactive counts as not active too, so a window that merely lost focus gets the notification.
    // For "hi" in channel "general" its text is "#general · hi"; a direct message sends "hi"
    // alone. The banner fields keep their old values.
    if (m_lifecycleState != Qt::ApplicationActive) {
        LocalPushService::instance()->showMessage(
            direct ? content : label + QStringLiteral(" · ") + content,
            m_session->notificationSettings()->state().soundEnabled());
        return;
    }
    m_bannerChannelId = channelId;
    m_bannerAuthorId = authorId;
    m_bannerTitle = title;
    m_bannerLabel = label;
    m_bannerContent = content;
    m_bannerVisible = true;
    m_bannerTimer.start(); // a newer message restarts the 4 s
    Q_EMIT bannerChanged();
}

void NotificationShellState::dismiss()
{
    m_bannerTimer.stop();
    hideBanner();
}

void NotificationShellState::hideBanner()
{
    // The timer and dismiss() both end here; the check keeps a second call from emitting again.
    // Only the flag changes, so the texts stay readable while a view animates the banner away.
    if (!m_bannerVisible)
        return;
    m_bannerVisible = false;
    Q_EMIT bannerChanged();
}

void NotificationShellState::openBanner()
{
    // Copied before dismiss(), whose bannerChanged runs handlers that could change the field.
    const QString channelId = m_bannerChannelId;
    dismiss();
    if (channelId.isEmpty() || !m_session)
        return;
    m_session->derived()->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
}

void NotificationShellState::openChannel(const QString &channelId)
{
    // Ids can come from links and notifications, so one the snapshot does not hold is ignored
    // instead of becoming the selection.
    if (!m_session || !m_session->derived()->channels().contains(channelId))
        return;
    m_session->derived()->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
    Q_EMIT chatRequested(channelId);
}

void NotificationShellState::dispatchDeepLink(const QUrl &link)
{
    const std::optional<DeepIntent> intent = DeepLinkService::parse(link.toString());
    if (!intent || intent->kind == DeepIntent::Kind::connectedLogin || !m_session)
        return;
    // Read before the switch, because the signals emitted there run handlers that may alter the
    // sign-in state.
    const bool hadSession = m_session->auth()->state().signedIn();
    switch (intent->kind) {
    case DeepIntent::Kind::wallet:
        Q_EMIT walletRequested();
        break;
    case DeepIntent::Kind::addFriend:
        Q_EMIT addFriendRequested();
        break;
    case DeepIntent::Kind::openChat:
    case DeepIntent::Kind::openChannel:
        if (const QString channelId = intent->channelId(); !channelId.isEmpty()) {
            // The home screen shows before the first snapshot brings the
            // channels: the link waits for them.
            if (hadSession && !m_session->hasReady()) {
                // Replaces any link already waiting. The single-shot connection leads back here
                // through retryInitialLink() when readiness changes, and by then hasReady()
                // decides again whether to open or wait.
                m_pendingLink = link;
                connect(m_session, &AppState::readyChanged, this,
                        &NotificationShellState::retryInitialLink, Qt::SingleShotConnection);
                return;
            }
            openChannel(channelId);
        }
        break;
    // A mini-app link causes no action here, though signed out it is still stored below. Connected
    // sign-in has already returned above and is listed to keep the switch complete.
    case DeepIntent::Kind::openMiniapp:
    case DeepIntent::Kind::connectedLogin:
        break;
    }
    // Signed out, the link is kept for a later retry unless one is waiting already, so the earlier
    // link wins. Wallet links are not kept.
    if (!hadSession && intent->kind != DeepIntent::Kind::wallet && !m_pendingLink)
        m_pendingLink = link;
}

void NotificationShellState::retryInitialLink()
{
    if (!m_pendingLink)
        return;
    // Copied and cleared before dispatching, since dispatchDeepLink() may store the same link
    // again; clearing afterwards would lose it.
    const QUrl link = *m_pendingLink;
    m_pendingLink.reset();
    dispatchDeepLink(link);
}

void NotificationShellState::startDeepLinkListener()
{
    DeepLinkService *links = DeepLinkService::instance();
    connect(links, &DeepLinkService::linkReceived, this, &NotificationShellState::dispatchDeepLink);
    if (const std::optional<QUrl> initial = links->initialLink()) {
        // Tried once the home screen had a frame to select the channel in.
        m_pendingLink = *initial;
        retryAfterNextFrame();
    }
}

void NotificationShellState::retryAfterNextFrame()
{
    const auto windows = QGuiApplication::topLevelWindows();
    auto *window = windows.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(windows.first());
    // Without a Qt Quick window no frame signal can come, so the retry just waits for the next
    // turn of the event loop.
    if (!window) {
        QMetaObject::invokeMethod(this, &NotificationShellState::retryInitialLink,
                                  Qt::QueuedConnection);
        return;
    }
    connect(window, &QQuickWindow::frameSwapped, this, &NotificationShellState::retryInitialLink,
            Qt::SingleShotConnection);
    // An idle scene draws no frames; without this request frameSwapped might not come and the link
    // would stay waiting.
    window->update();
}

void NotificationShellState::handleLifecycleChange(Qt::ApplicationState state)
{
    m_lifecycleState = state;
    // Only states in which the application is not visible drop the cached images; Inactive keeps
    // them, as its windows may still be on screen.
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        ImageCache::shared()->clear();
    // The connection may have dropped in the background, and a waiting link gets another try on
    // each return.
    if (state == Qt::ApplicationActive && m_session) {
        fireAndForget(m_session->auth()->reconnectIfDown(), QStringLiteral("[WS] "));
        retryInitialLink();
    }
}

void NotificationShellState::handleConnectivity(bool online)
{
    // The two flags are opposites, so equal values mean a change: m_offline false with online
    // false turns it true and updates the strip. A repeated result emits nothing.
    if (m_offline == online) {
        m_offline = !online;
        Q_EMIT stripChanged();
    }
    // Runs for repeated online results too: after a change of network the old connection may be
    // dead although reachability stayed the same.
    if (online && m_session) {
        fireAndForget(m_session->auth()->reconnectIfDown(), QStringLiteral("[WS] "));
        m_session->pendingMessages()->flushQueue();
    }
}

void NotificationShellState::startConnectivityListener()
{
    // Without a backend (no network manager) nothing is known: online.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *network = QNetworkInformation::instance();
    // Only Disconnected counts as offline; Unknown, Local and Site are taken as online.
    const auto isOnline = [network] {
        return network->reachability() != QNetworkInformation::Reachability::Disconnected;
    };
    connect(network, &QNetworkInformation::reachabilityChanged, this,
            [this, isOnline] { handleConnectivity(isOnline()); });
    // Moving from Wi-Fi to mobile data can leave reachability unchanged, so the medium is watched
    // separately.
    connect(network, &QNetworkInformation::transportMediumChanged, this,
            [this, isOnline] { handleConnectivity(isOnline()); });
    // Both signals report changes only, so being offline at the start has to be noticed here.
    // Starting online needs no action, as m_offline is false by default.
    if (!isOnline()) {
        m_offline = true;
        Q_EMIT stripChanged();
    }
    if (m_pendingLink)
        retryAfterNextFrame();
}

} // namespace zuvo
