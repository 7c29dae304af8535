/*
 * Drives the screen of one channel: it loads history page by page, passes live session events on
 * to the timeline model, and publishes the loading, error and typing state. setSession and
 * setChannelId both end in start, which opens the channel once both values are there; a later
 * change of channel clears the state first and opens the new channel directly. Work that waits for
 * the server runs in coroutines. Those that go on to change this view keep a guarded pointer to it
 * and a copy of the channel id, and drop a reply that arrives after the view is gone or shows
 * another channel.
 */
#include "features/chat/chat_view_state.h"

#include "features/chat/chat_attachments.h"
#include "features/chat/chat_composer.h"
#include "features/chat/message_actions.h"
#include "features/chat/voice_recording.h"
#include "features/profile_sheet/user_profile_sheet.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <exception>

namespace zuvo {

namespace {

// The only way to read a stored exception is to throw it again and catch it by type. The pointer
// must not be null, as rethrow_exception requires one that holds an exception.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

} // namespace

ChatViewState::ChatViewState(QObject *parent)
    : QObject(parent),
      m_timeline(new ChatTimelineModel(this)),
      m_composer(new ChatComposer(*this, this)),
      m_voice(new VoiceRecording(*this, this)),
      m_attachments(new ChatAttachments(*this, this)),
      m_actions(new MessageActions(*this, this))
{
    m_highlightTimer.setSingleShot(true);
    m_highlightTimer.setTimerType(Qt::PreciseTimer);
    m_highlightTimer.setInterval(highlightMs);
    // With the timeline as the context object the connection ends with the timeline, so the
    // captured pointer is not used after it. An empty id means no highlighted row.
    connect(&m_highlightTimer, &QTimer::timeout, m_timeline,
            [timeline = m_timeline] { timeline->setHighlightId({}); });
}

ChatViewState::~ChatViewState() = default;

void ChatViewState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    // Before start, so that the timeline has its name lookup, own id and blocked users when the
    // first page arrives.
    connectSession();
    emit sessionChanged();
    start();
}

void ChatViewState::setChannelId(const QString &channelId)
{
    if (channelId == m_channelId)
        return;
    // Taken before the assignment, since afterwards the old id is lost. The first id has no
    // earlier channel to clean up and goes through start instead.
    const bool switching = !m_channelId.isEmpty();
    m_channelId = channelId;
    emit channelIdChanged();
    if (switching) {
        // Emptied here and not left to loadHistory, because resetToKeepingLocal keeps pending and
        // failed copies: those of the old channel would otherwise show up in the new one.
        m_timeline->resetTo({});
        setLoading(true);
        setLoadingOlder(false);
        // Older messages are assumed until the size of the first page tells. Until then the empty
        // timeline is what holds loadMore back.
        m_hasMore = true;
        setError({});
        if (m_showJumpToLatest) {
            m_showJumpToLatest = false;
            emit showJumpToLatestChanged();
        }
        m_composer->resetForChannel();
        m_attachments->resetForChannel();
        m_voice->discard();
        openChannel();
        return;
    }
    start();
}

// Empty without a session or a signed-in user; toggleReactionNow takes that as having nobody to
// react as.
QString ChatViewState::selfId() const
{
    if (!m_session)
        return {};
    const std::optional<StoatUser> &user = m_session->auth()->state().user();
    return user ? user->id() : QString();
}

void ChatViewState::connectSession()
{
    // The objects of the previous session may live on, and their events would keep reaching this
    // timeline. The handles are stored for this purpose.
    for (const QMetaObject::Connection &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    if (!m_session)
        return;
    DerivedState *derived = m_session->derived();
    // Captures the pointer and not the users, so each call reads the current map. That is why a
    // change of users or members needs only refreshAuthorNames and no new lookup.
    m_timeline->setNameLookup([derived](const QString &userId) -> std::optional<QString> {
        if (const StoatUser *user = derived->allUsers().find(userId))
            return user->username();
        return std::nullopt;
    });
    const EventRouter *events = m_session->events();
    m_sessionConnections = {
        connect(derived, &DerivedState::allUsersChanged, m_timeline,
                &ChatTimelineModel::refreshAuthorNames),
        connect(derived, &DerivedState::membersChanged, m_timeline,
                &ChatTimelineModel::refreshAuthorNames),
        // The hint names the channel; sending depends on roles and timeouts.
        connect(derived, &DerivedState::channelsChanged, m_composer,
                &ChatComposer::refreshPermissions),
        connect(derived, &DerivedState::membersChanged, m_composer,
                &ChatComposer::refreshPermissions),
        connect(m_session->friends(), &FriendsController::blockedUsersChanged, this,
                &ChatViewState::refreshBlocked),
        connect(m_session->auth(), &AuthController::stateChanged, this,
                [this] { m_timeline->setSelfId(selfId()); }),
        connect(events, &EventRouter::messageReceived, this, &ChatViewState::onMessage),
        connect(events, &EventRouter::messageChanged, this, &ChatViewState::onMessageChanged),
        connect(events, &EventRouter::messageDeleted, this, &ChatViewState::onMessageDeleted),
        connect(events, &EventRouter::reactionAdded, this,
                [this](const Reaction &reaction) { onReaction(reaction, true); }),
        connect(events, &EventRouter::reactionRemoved, this,
                [this](const Reaction &reaction) { onReaction(reaction, false); }),
    };
    // The signals above report later changes only, so the present values are read once by hand.
    m_timeline->setSelfId(selfId());
    refreshBlocked();
}

void ChatViewState::start()
{
    // Both required properties are set before the view starts.
    if (!m_session || m_channelId.isEmpty())
        return;
    openChannel();
}

void ChatViewState::openChannel()
{
    // Authors show as members of the channel's space: nickname, role colour.
    DerivedState *derived = m_session->derived();
    const StoatChannel *channel = derived->channels().find(m_channelId);
    // Empty when the channel is not known yet or belongs to no space; authors then show their
    // plain user name. The lookup below keeps this value until the channel is opened again.
    const QString spaceId = channel && channel->serverId() ? *channel->serverId() : QString();
    m_timeline->setAuthorLookup(
        [derived, spaceId](const QString &userId) -> std::optional<ChatTimelineModel::Author> {
            const StoatUser *user = derived->allUsers().find(userId);
            if (!user)
                return std::nullopt;
            // No space means no nickname and no role colour. The default QColor is invalid, which
            // the model's colour role uses for none.
            if (spaceId.isEmpty())
                return ChatTimelineModel::Author { user->username(),
                                                   {},
                                                   user->avatarId().value_or(QString()) };
            return ChatTimelineModel::Author { derived->displayName(spaceId, userId),
                                               derived->roleColor(spaceId, userId),
                                               user->avatarId().value_or(QString()) };
        });
    UnreadController *unread = m_session->unread();
    // Nothing else here sets the boundary, so the unread divider stays where it was on opening
    // while new messages come in.
    m_timeline->setUnreadBoundary(unread->boundary(m_channelId));
    // Marked read after the boundary was taken, as the next turn of the loop.
    QTimer::singleShot(0, this, [self = QPointer(this), channel = m_channelId] {
        // Things may have changed by the time this runs: after a quick switch from A to B, the
        // call queued for A finds B and leaves A unread.
        if (self && self->m_session && self->m_channelId == channel)
            self->m_session->unread()->markRead(channel);
    });
    m_composer->restoreDraft();
    // Roles, overrides and a space that loads later change the right to send.
    disconnect(m_permissionsConnection);
    // Bound to one channel's entry, hence replaced on each opening. The signal covers later
    // changes only, so the composer is also refreshed directly.
    m_permissionsConnection
        = connect(derived->channelPermissionsEntry(m_channelId), &PermissionsEntry::changed,
                  m_composer, &ChatComposer::refreshPermissions);
    m_composer->refreshPermissions();
    watchTyping();
    fireAndForget(loadHistory());
}

void ChatViewState::retry()
{
    setError({});
    // loadHistory only ever switches loading off, so whoever starts it has to switch it on.
    setLoading(true);
    fireAndForget(loadHistory());
}

// Fetches the newest page and makes it the timeline. On failure the rows stay as they are and the
// error text is set.
QCoro::Task<void> ChatViewState::loadHistory()
{
    QPointer<ChatViewState> self(this);
    const QString channel = m_channelId;
    QPointer<AppState> session = m_session;
    if (!session)
        co_return;
    try {
        QList<StoatMessage> page = co_await session->stoatClient()->fetchMessages(channel);
        // A late reply for another channel leaves the loading flag alone too, since that flag now
        // belongs to the new channel's load.
        if (!self || self->m_channelId != channel)
            co_return;
        // A short page is the end of the history. If the history ends exactly with a full page,
        // this stays true, and the next older fetch gets an empty page and clears it.
        self->m_hasMore = page.size() >= pageSize;
        self->m_timeline->resetToKeepingLocal(page);
        self->setLoading(false);
        session->lastMessage()->setFromMessages(channel, page);
        self->ensureAuthors();
    } catch (...) {
        if (!self || self->m_channelId != channel)
            co_return;
        // current_exception is called inside the handler, where it is not null, as errorText
        // needs.
        self->setError(QStringLiteral("消息加载失败：") + errorText(std::current_exception()));
        self->setLoading(false);
    }
}

void ChatViewState::scrolled(qreal offset, qreal maxOffset)
{
    // The offset grows towards older messages. With maxOffset 1000 loading starts above 800; with
    // maxOffset 150 the limit is -50, so even offset 0 asks for more and a short list fills up.
    // This fires on many scroll steps in a row, and loadMore ignores the surplus.
    if (offset > maxOffset - 200)
        fireAndForget(loadMore());
    const bool show = offset > 400;
    if (show != m_showJumpToLatest) {
        m_showJumpToLatest = show;
        emit showJumpToLatestChanged();
    }
}

QCoro::Task<void> ChatViewState::loadMore()
{
    // An empty timeline has no oldest id to page from.
    if (m_loadingOlder || !m_hasMore || m_timeline->rowCount() == 0)
        co_return;
    QPointer<ChatViewState> self(this);
    // Set before the first wait, so that calls made while the page is on its way return at the
    // check above.
    setLoadingOlder(true);
    co_await fetchOlder();
    if (self)
        self->setLoadingOlder(false);
}

// Adds one older page. True means a page was applied, even an empty one. Failures are caught here,
// so callers need no handler, and m_hasMore then keeps its value and a later scroll tries again.
QCoro::Task<bool> ChatViewState::fetchOlder()
{
    if (m_timeline->rowCount() == 0 || !m_hasMore || !m_session)
        co_return false;
    QPointer<ChatViewState> self(this);
    const QString channel = m_channelId;
    // Index 0 is the newest, so the last entry is the oldest loaded message, and its id marks
    // where the next page begins.
    const QString oldest = m_timeline->messages().constLast().id();
    try {
        const QList<StoatMessage> page
            = co_await m_session->stoatClient()->fetchMessages(channel, oldest);
        if (!self || self->m_channelId != channel)
            co_return false;
        self->m_timeline->appendOlder(page);
        self->m_hasMore = page.size() >= pageSize;
        self->ensureAuthors();
        co_return true;
    } catch (...) {
        if (self && self->m_channelId == channel)
            emit self->notice(QStringLiteral("加载历史消息失败，请稍后重试"), true,
                              ChatViewState::noticeMs);
        co_return false;
    }
}

void ChatViewState::jumpTo(const QString &messageId)
{
    fireAndForget(jumpToMessage(messageId));
}

// The id is taken by value: the coroutine outlives the call in jumpTo, and a reference could
// dangle after the first wait.
QCoro::Task<void> ChatViewState::jumpToMessage(QString messageId)
{
    QPointer<ChatViewState> self(this);
    const QString channel = m_channelId;
    int row = m_timeline->indexOfId(messageId);
    // Loads older pages until the message turns up, the history ends or maxJumpPages tries are
    // used. A failed fetch counts as a try, so the loop ends even when the server does not answer.
    for (int loads = 0; row < 0 && m_hasMore && loads < maxJumpPages; ++loads) {
        co_await fetchOlder();
        if (!self || self->m_channelId != channel)
            co_return;
        row = m_timeline->indexOfId(messageId);
    }
    if (row < 0) {
        emit notice(QStringLiteral("原消息太久远，未能加载"), false, ChatViewState::noticeMs);
        co_return;
    }
    emit positionRequested(row);
    // Restarted so that a second jump gets its full time; the earlier timeout would otherwise
    // clear the new highlight too soon.
    m_highlightTimer.stop();
    m_timeline->setHighlightId(messageId);
    m_highlightTimer.start();
}

void ChatViewState::ensureAuthors()
{
    if (!m_session)
        return;
    const DerivedState *derived = m_session->derived();
    // The requested ids are kept across channel switches, so an author met in two channels is not
    // fetched twice. The id is noted before the request starts, which also covers calls made while
    // it runs.
    for (const QString &authorId : m_timeline->authorIds()) {
        if (derived->users().contains(authorId) || derived->userCache().contains(authorId)
            || m_requestedAuthorIds.contains(authorId))
            continue;
        // Asked once in the life of the view, even after a failure.
        m_requestedAuthorIds.insert(authorId);
        fireAndForget(fetchAuthor(authorId));
    }
}

// Touches only the session after the wait, not the view, so the user is still stored if the view
// has closed meanwhile.
QCoro::Task<void> ChatViewState::fetchAuthor(QString userId)
{
    QPointer<AppState> session = m_session;
    try {
        const StoatUser user = co_await session->stoatClient()->fetchUser(userId);
        if (!session)
            co_return;
        // Copied after the wait, not before. Fetches for several authors run side by side, and
        // writing back an older copy would drop the users the others have added.
        UserMap cache = session->derived()->userCache();
        cache.insert(user.id(), user);
        session->derived()->setUserCache(std::move(cache));
    } catch (...) {
        // Such rows show the raw author id.
    }
}

// The router is not tied to a channel, so this and the handlers below filter by channel id.
void ChatViewState::onMessage(const StoatMessage &message)
{
    if (message.channelId() != m_channelId)
        return;
    m_timeline->applyIncoming(message);
    ensureAuthors();
}

void ChatViewState::onMessageDeleted(const QString &channelId, const QString &messageId)
{
    if (channelId == m_channelId)
        m_timeline->removeId(messageId);
}

void ChatViewState::onMessageChanged(const MessageChange &change)
{
    // The edit time shown is this machine's clock when the event arrives.
    if (change.channelId == m_channelId)
        m_timeline->applyChange(change, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
}

void ChatViewState::onReaction(const Reaction &reaction, bool added)
{
    if (reaction.channelId == m_channelId)
        m_timeline->applyReaction(reaction.messageId, reaction.emoji, reaction.userId, added);
}

void ChatViewState::toggleReaction(const QString &messageId, const QString &emoji)
{
    fireAndForget(toggleReactionNow(messageId, emoji));
}

// Shows the change at once, then asks the server, and turns it back if the request fails. Example:
// a reaction the user already has is removed from the row, unreactMessage throws, and it is added
// again.
QCoro::Task<void> ChatViewState::toggleReactionNow(QString messageId, QString emoji)
{
    const QString self = selfId();
    const int row = m_timeline->indexOfId(messageId);
    if (self.isEmpty() || row < 0 || !m_session)
        co_return;
    const StoatMessage &message = m_timeline->messages().at(row);
    if (message.pending() || message.failed())
        co_return;
    // Read before applyReaction changes the list that message refers into; the reference is not
    // used after that.
    const bool had = message.reactions().value(emoji).contains(self);
    m_timeline->applyReaction(messageId, emoji, self, !had);
    QPointer<ChatViewState> alive(this);
    StoatClient *client = m_session->stoatClient();
    const QString channel = m_channelId;
    try {
        if (had)
            co_await client->unreactMessage(channel, messageId, emoji);
        else
            co_await client->reactMessage(channel, messageId, emoji);
    } catch (...) {
        // had is the state before the click, so passing it as added restores that state.
        if (alive && alive->m_channelId == channel)
            alive->m_timeline->applyReaction(messageId, emoji, self, had);
    }
}

void ChatViewState::copyMessage(const QString &messageId)
{
    const int row = m_timeline->indexOfId(messageId);
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(
        MessageActions::copiedText(m_timeline->messages().at(row)));
    emit notice(QStringLiteral("已复制"), false, copiedNoticeMs);
}

void ChatViewState::openProfile(QQuickItem *context, const QString &userId)
{
    if (m_session && !userId.isEmpty())
        fireAndForget(showUserProfileSheet(context, m_session, userId));
}

void ChatViewState::refreshBlocked()
{
    if (!m_session)
        return;
    const QStringList &blocked = m_session->friends()->blockedUsers();
    m_timeline->setBlockedUsers(QSet<QString>(blocked.cbegin(), blocked.cend()));
}

void ChatViewState::watchTyping()
{
    disconnect(m_typingConnection);
    m_typing = m_session ? m_session->typing()->forChannel(m_channelId) : nullptr;
    // The queued call to watchTyping runs from the event loop, after the old object is fully
    // destroyed, and not in the middle of its destructor.
    if (m_typing) {
        m_typingConnection
            = connect(m_typing, &ChannelTyping::changed, this, &ChatViewState::refreshTyping);
        // A view elsewhere may let the shared object go; take a fresh one.
        connect(m_typing, &QObject::destroyed, this, &ChatViewState::watchTyping,
                Qt::QueuedConnection);
    }
    refreshTyping();
}

void ChatViewState::refreshTyping()
{
    if (!m_typing)
        return;
    const QString self = selfId();
    QStringList names;
    for (const QString &userId : m_typing->userIds()) {
        if (userId == self)
            continue;
        const StoatUser *user = m_session->derived()->allUsers().find(userId);
        names.append(user ? user->username() : QStringLiteral("有人"));
    }
    QString text;
    // One name gives "A 正在输入...", two give "A、B 正在输入...", three or more give "A、B 等 正在输入...".
    // Nobody gives an empty text.
    if (names.size() == 1)
        text = names.constFirst() + QStringLiteral(" 正在输入...");
    else if (names.size() > 1)
        text = names.mid(0, 2).join(QStringLiteral("、"))
            + (names.size() > 2 ? QStringLiteral(" 等") : QString())
            + QStringLiteral(" 正在输入...");
    // A fourth person typing leaves the text for three unchanged, and then no signal is sent.
    if (text != m_typingText) {
        m_typingText = text;
        emit typingTextChanged();
    }
}

// Like the two setters below, stores the value before the signal, so handlers read the new one,
// and stays silent when nothing changed.
void ChatViewState::setLoading(bool loading)
{
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void ChatViewState::setLoadingOlder(bool loadingOlder)
{
    if (loadingOlder != m_loadingOlder) {
        m_loadingOlder = loadingOlder;
        emit loadingOlderChanged();
    }
}

void ChatViewState::setError(const QString &error)
{
    if (error != m_error) {
        m_error = error;
        emit errorChanged();
    }
}

} // namespace zuvo
