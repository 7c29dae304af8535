/*
 * Holds the input bar's text and turns it into sent, edited or retried messages. Typing arrives
 * through textEdited, which updates the mention search, the delayed draft and the typing notice;
 * changes made here go out through replaceInput. A send empties the input and shows a pending copy
 * in the timeline at once, then waits its turn, so that sends reach the server in order. Names are
 * encoded as mentions by mask on the way out and decoded by unmask on the way back. After a
 * request, the timeline and input are changed only if the view is still in the same channel.
 */
#include "features/chat/chat_composer.h"

#include "core/api/content_filter_error.h"
#include "core/api/http_error.h"
#include "core/models/stoat_channel_dm.h"
#include "core/widgets/emoji_picker.h"
#include "features/chat/chat_attachments.h"
#include "features/chat/chat_view_state.h"
#include "features/chat/mention_codec.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"
#include "state/local/message_sender.h"

#include <QCoro/QCoroSignal>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

namespace zuvo {

namespace {

const QString contentBlockedNotice = QStringLiteral("内容包含不当信息，请修改后重试");
const QString localPrefix = QStringLiteral("local-");

// The white space the composer trims: Unicode's, plus the byte-order mark
// that pasted text often starts with.
bool isTrimmedSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680
        || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F
        || u == 0x3000 || u == 0xFEFF;
}

std::optional<int> statusOf(const std::exception_ptr &error)
{
    try {
        // An exception_ptr does not reveal its type, so the error is thrown again and sorted by
        // the handlers. An error other than HttpError has no status.
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        return httpError.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

MessageReplies repliesOf(const QStringList &ids)
{
    MessageReplies replies;
    for (const QString &id : ids)
        replies.append({ id, false });
    return replies;
}

QString nowIso()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

} // namespace

ChatComposer::ChatComposer(ChatViewState &view, QObject *parent)
    : QObject(parent),
      m_view(view),
      m_mentions(new MentionSuggestionsModel(this)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // Each edit restarts the timer, so it fires once, after typing has paused for the whole
    // interval.
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setTimerType(Qt::PreciseTimer);
    m_draftTimer.setInterval(draftDelay);
    connect(&m_draftTimer, &QTimer::timeout, this, [this] {
        // Saves the channel and text noted at the last edit, not the view's current ones, so a
        // draft still waiting during a channel switch is stored under its own channel.
        if (AppState *session = m_view.session())
            fireAndForget(session->drafts()->setDraft(m_draftChannel, m_draftText));
    });
}

void ChatComposer::setTiming(std::chrono::milliseconds draftWait, Clock clock)
{
    m_draftTimer.setInterval(draftWait);
    m_clock = std::move(clock);
}

QString ChatComposer::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    // " hi " has begin 1 and end 3, which gives mid(1, 2), "hi". Text of white space only ends
    // with begin equal to end and gives an empty string.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

std::optional<std::pair<QString, int>> ChatComposer::mentionAt(const QString &text, int caret)
{
    if (caret < 0)
        return std::nullopt;
    caret = std::clamp(caret, 0, int(text.size()));
    // The search starts at the character before the caret. Caret 0 is handled apart because a
    // start of -1 would mean the last character to lastIndexOf.
    const int at = caret > 0 ? int(text.lastIndexOf(QLatin1Char('@'), caret - 1)) : -1;
    if (at < 0)
        return std::nullopt;
    // The "@" must open the text or follow a space or line break, so "a@b" starts no mention.
    if (at > 0 && text.at(at - 1) != QLatin1Char(' ') && text.at(at - 1) != QLatin1Char('\n'))
        return std::nullopt;
    // For "hi @al" with the caret at 6, the "@" is at 3 and the query is mid(4, 2), "al"; the
    // result is ("al", 3).
    const QString query = text.mid(at + 1, caret - at - 1);
    static const QRegularExpression stop(QStringLiteral("[\\s<@]"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // White space, "<" or another "@" ends a mention. The query may be empty, so a bare "@"
    // already opens the suggestions.
    if (query.size() > maxMentionQuery || query.contains(stop))
        return std::nullopt;
    return std::pair(query, at);
}

// ---- what the input bar shows ------------------------------------------------

QString ChatComposer::hintText() const
{
    if (m_editing)
        return QStringLiteral("编辑消息");
    AppState *session = m_view.session();
    if (!session)
        return {};
    const StoatChannel *channel = session->derived()->channels().find(m_view.channelId());
    if (!channel)
        return {};
    // Only the channel's recipients can name a direct message.
    QHash<QString, StoatUser> recipients;
    for (const QString &id : channel->recipients()) {
        if (const StoatUser *user = session->derived()->allUsers().find(id))
            recipients.insert(id, *user);
    }
    // An empty id means the user is not known yet and is passed on as no id at all.
    const QString self = m_view.selfId();
    return QStringLiteral("给 ")
        + dmChannelDisplayName(*channel, recipients,
                               self.isEmpty() ? std::nullopt : std::optional(self))
        + QStringLiteral(" 发消息");
}

bool ChatComposer::timedOut() const
{
    AppState *session = m_view.session();
    const QString self = m_view.selfId();
    if (!session || self.isEmpty())
        return false;
    const StoatChannel *channel = session->derived()->channels().find(m_view.channelId());
    // Time-outs belong to a server's members, so a channel without a server cannot have one.
    if (!channel || !channel->serverId())
        return false;
    const StoatMember *member
        = session->derived()->members().find(ReadySnapshot::memberKey(*channel->serverId(), self));
    return member && member->isTimedOut();
}

bool ChatComposer::canSend() const
{
    AppState *session = m_view.session();
    // A channel that is not loaded leaves the input open, since nothing is known here that would
    // forbid sending.
    if (!session || !session->derived()->channels().contains(m_view.channelId()))
        return true;
    // Direct messages, groups and spaces not loaded yet have no known set:
    // the server decides there.
    const ChannelPermissionSet permissions
        = session->derived()->channelPermissions(m_view.channelId());
    // Unknown permissions pass, but a time-out blocks in either case.
    return (!permissions.known() || permissions.canSendMessage()) && !timedOut();
}

QString ChatComposer::disabledHint() const
{
    return timedOut() ? QStringLiteral("你已被禁言，暂时无法发送消息")
                      : QStringLiteral("你无权限在此频道发送消息");
}

ChatComposer::Mode ChatComposer::mode() const
{
    // Editing comes first, although startReply and startEdit each clear the other mode.
    return m_editing ? Mode::Edit : m_replyTo ? Mode::Reply : Mode::Normal;
}

QString ChatComposer::replyName() const
{
    if (!m_replyTo)
        return {};
    AppState *session = m_view.session();
    const StoatUser *user
        = session ? session->derived()->allUsers().find(m_replyTo->authorId()) : nullptr;
    // An author who is not among the loaded users is shown by id.
    return user ? user->username() : m_replyTo->authorId();
}

QString ChatComposer::replyPreview() const
{
    return m_replyTo ? unmask(m_replyTo->content()) : QString();
}

// ---- mentions ----------------------------------------------------------------

QString ChatComposer::unmask(const QString &text) const
{
    AppState *session = m_view.session();
    // Most text has no mention; this test saves building a map of all users for it.
    if (!session || !text.contains(QLatin1String("<@")))
        return text;
    QHash<QString, QString> idToName;
    for (const StoatUser &user : session->derived()->allUsers())
        idToName.insert(user.id(), user.username());
    return decodeMentions(text, idToName);
}

QString ChatComposer::mask(const QString &text) const
{
    AppState *session = m_view.session();
    // Text without "@" cannot name anyone, so the map is not built.
    if (!session || !text.contains(QLatin1Char('@')))
        return text;
    // Later users win a shared name, as the map is walked in order.
    QHash<QString, QString> nameToId;
    for (const StoatUser &user : session->derived()->allUsers())
        nameToId.insert(user.username(), user.id());
    return encodeMentions(text, nameToId);
}

void ChatComposer::setMention(std::optional<std::pair<QString, int>> mention)
{
    const QString query = mention ? mention->first : QString();
    const int start = mention ? mention->second : -1;
    // Caret moves and edits that leave the mention as it was neither rebuild the suggestions nor
    // emit a signal. A start of -1 stands for no mention.
    if (query == m_mentionQuery && start == m_mentionStart)
        return;
    m_mentionQuery = query;
    m_mentionStart = start;
    AppState *session = m_view.session();
    if (start >= 0 && session)
        m_mentions->setOptions(
            MentionSuggestionsModel::optionsFor(query, session->derived()->allUsers().values()));
    else
        m_mentions->clear();
    emit mentionChanged();
}

void ChatComposer::applyMention(int row, int caret)
{
    if (row < 0 || row >= m_mentions->options().size())
        return;
    caret = std::clamp(caret, 0, int(m_input.size()));
    // The caret may have moved before the mention since the list was shown; replacing backwards
    // from there would garble the text.
    if (m_mentionStart < 0 || caret < m_mentionStart)
        return;
    const QString inserted
        = QLatin1Char('@') + m_mentions->options().at(row).name + QLatin1Char(' ');
    // Everything from the "@" to the caret is replaced. In "hi @al" with start 3 and caret 6,
    // choosing "alice" gives "hi @alice " and puts the caret at 3 + 7 = 10.
    const QString text = m_input.left(m_mentionStart) + inserted + m_input.mid(caret);
    const int newCaret = m_mentionStart + int(inserted.size());
    replaceInput(text, newCaret);
    setMention(std::nullopt);
    emit focusRequested();
}

// ---- emoji -------------------------------------------------------------------

void ChatComposer::pickEmoji(QObject *context)
{
    fireAndForget(pickEmojiNow(context));
}

QCoro::Task<void> ChatComposer::pickEmojiNow(QObject *context)
{
    QPointer<ChatComposer> self(this);
    const std::optional<QString> emoji = co_await showEmojiPicker(context);
    // The emoji is only announced here; insertEmoji does the inserting, once it is given a caret.
    if (self && emoji)
        emit self->emojiChosen(*emoji);
}

void ChatComposer::insertEmoji(const QString &emoji, int caret)
{
    // A negative caret means the end of the text, and one past the end is pulled back to it.
    const int at = caret < 0 ? int(m_input.size()) : std::clamp(caret, 0, int(m_input.size()));
    // The caret moves by UTF-16 units: a two-unit emoji put into "ab" at 1 leaves it at 3.
    replaceInput(m_input.left(at) + emoji + m_input.mid(at), at + int(emoji.size()));
    emit focusRequested();
}

// ---- input -------------------------------------------------------------------

void ChatComposer::replaceInput(const QString &text, int caret)
{
    // Stores the text and tells the view. Mention, draft and typing notice are left alone, so a
    // caller that wants them updated has to call textEdited too, as insertText does.
    m_input = text;
    emit inputReplaced(text, caret < 0 ? int(text.size()) : caret);
}

void ChatComposer::insertText(const QString &text, int start, int end)
{
    const int length = int(m_input.size());
    QString changed;
    int caret = 0;
    // Without a valid selection the text is appended.
    if (start < 0 || end < 0) {
        changed = m_input + text;
        caret = int(changed.size());
    } else {
        const int a = std::clamp(start, 0, length);
        const int b = std::clamp(end, 0, length);
        // A selection made backwards arrives with start after end. For "hello" with start 4 and
        // end 1, inserting "X" keeps "h" and "o", giving "hXo" with the caret at 2.
        const int from = std::min(a, b);
        const int to = std::max(a, b);
        changed = m_input.left(from) + text + m_input.mid(to);
        caret = from + int(text.size());
    }
    replaceInput(changed, caret);
    // Pasted text counts as typing: it can open a mention, is saved as a draft and sends the
    // typing notice.
    textEdited(changed, caret);
    emit focusRequested();
}

void ChatComposer::textEdited(const QString &text, int caret)
{
    m_input = text;
    setMention(mentionAt(text, caret));
    saveDraftLater(m_view.channelId(), text);
    if (!text.isEmpty())
        sendTypingNotice();
}

void ChatComposer::saveDraftLater(const QString &channelId, const QString &text)
{
    // The channel is noted together with the text, because the view may have moved on when the
    // timer fires.
    m_draftChannel = channelId;
    m_draftText = text;
    m_draftTimer.start();
}

void ChatComposer::sendTypingNotice()
{
    const QDateTime now = m_clock();
    // At most one notice goes out per interval. The interval counts seconds and msecsTo
    // milliseconds, hence the factor of 1000.
    if (m_lastTypingSent && m_lastTypingSent->msecsTo(now) <= typingInterval.count() * 1000)
        return;
    AppState *session = m_view.session();
    if (!session)
        return;
    // Stamped only once a session is there, so an edit made without one does not hold back the
    // next notice.
    m_lastTypingSent = now;
    session->eventClient()->send(
        { { "type", "BeginTyping" }, { "channel", m_view.channelId().toStdString() } });
}

void ChatComposer::restoreDraft()
{
    AppState *session = m_view.session();
    if (!session)
        return;
    const QString draft = session->drafts()->draft(m_view.channelId());
    // Runs even without a draft, so that the previous channel's text does not stay in the input.
    replaceInput(draft.isEmpty() ? QString() : unmask(draft));
    if (!draft.isEmpty())
        return;
    // The stored drafts may still be on their way in; look once more.
    QTimer::singleShot(0, this, [this, channel = m_view.channelId()] {
        AppState *current = m_view.session();
        // By now the user may have switched channel or begun typing, and a late draft must not
        // overwrite that.
        if (!current || m_view.channelId() != channel || !m_input.isEmpty())
            return;
        const QString later = current->drafts()->draft(channel);
        if (!later.isEmpty())
            replaceInput(unmask(later));
    });
}

void ChatComposer::resetForChannel()
{
    // The input text is not touched here; restoreDraft replaces it with the new channel's draft.
    setMention(std::nullopt);
    m_replyTo.reset();
    m_editing.reset();
    emit modeChanged();
    emit permissionsChanged();
}

// ---- reply and edit ----------------------------------------------------------

void ChatComposer::startReply(const QString &messageId)
{
    const int row = m_view.timeline()->indexOfId(messageId);
    if (row < 0)
        return;
    // The edit and its text go together: if the text stayed, the old message's words would be sent
    // as a new reply.
    m_editing.reset();
    replaceInput({});
    m_replyTo = m_view.timeline()->messages().at(row);
    emit modeChanged();
    emit permissionsChanged();
    emit focusRequested();
}

void ChatComposer::startEdit(const QString &messageId)
{
    const int row = m_view.timeline()->indexOfId(messageId);
    if (row < 0)
        return;
    // A copy, so the edit keeps the message as it was even when the timeline changes afterwards.
    const StoatMessage message = m_view.timeline()->messages().at(row);
    m_replyTo.reset();
    m_editing = message;
    // Shown with names instead of encoded ids; sendNow encodes them again before the edit is sent.
    replaceInput(unmask(message.content()));
    emit modeChanged();
    emit permissionsChanged();
    emit focusRequested();
}

void ChatComposer::cancelCompose()
{
    // Noted before the resets, so the mode signals go out only if there was a mode to leave. The
    // input is emptied in either case.
    const bool hadMode = m_replyTo || m_editing;
    m_replyTo.reset();
    m_editing.reset();
    replaceInput({});
    if (hadMode) {
        emit modeChanged();
        emit permissionsChanged();
    }
}

// ---- sending -----------------------------------------------------------------

void ChatComposer::send()
{
    fireAndForget(sendNow());
}

QCoro::Task<void> ChatComposer::sendNow()
{
    AppState *session = m_view.session();
    if (!session)
        co_return;
    // The limit below applies to the trimmed text with its mentions encoded, since that is what is
    // sent. Text over the limit stays in the input.
    const QString text = mask(trimmed(m_input));
    if (text.size() > maxLength) {
        emit m_view.notice(QStringLiteral("消息最多 2000 字，请分段发送"), false,
                           ChatViewState::noticeMs);
        co_return;
    }
    // Comes before the attachments are taken, so an edit leaves them waiting for the next new
    // message.
    if (m_editing) {
        co_await editNow(*m_editing, text);
        co_return;
    }
    // Without text or attachments nothing is sent.
    if (text.isEmpty() && m_view.attachments()->pending()->rowCount() == 0)
        co_return;
    // From here to the wait for its turn nothing suspends, so a second send started right after
    // this one finds the input and the attachments already emptied.
    const QList<StoatAttachment> attachments = m_view.attachments()->takeForSend();

    // Copied before the mode is reset below; a refused message needs it to restore the reply.
    const std::optional<StoatMessage> replyTo = m_replyTo;
    replaceInput({});
    // Stopped before the draft is cleared, or a save still waiting would bring back the sent text
    // as a draft.
    m_draftTimer.stop();
    const QString channel = m_view.channelId();
    fireAndForget(session->drafts()->clear(channel));
    if (m_replyTo) {
        m_replyTo.reset();
        emit modeChanged();
    }

    // The nonce ties the pieces together: the timeline copy, the request and the queued retry
    // carry the same one, so each can be found without a server id.
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList replies = replyTo ? QStringList { replyTo->id() } : QStringList();
    StoatMessage::Fields local;
    local.id = localPrefix + nonce;
    local.channelId = channel;
    local.authorId = m_view.selfId();
    local.content = text;
    local.nonce = nonce;
    local.replies = replies;
    local.attachments = attachments;
    local.pending = true;
    // Shown before waiting, so a message appears at once even while earlier ones are still being
    // sent.
    m_view.timeline()->insertLocal(StoatMessage(std::move(local)));

    // A ticket queue. With both counters at 4, this send takes turn 4 and goes straight on; one
    // started meanwhile takes 5 and waits until the settled count reaches 5.
    const quint64 turn = m_sendsMade++;
    QPointer<ChatComposer> self(this);
    while (self && self->m_sendsSettled != turn)
        co_await qCoro(self.data(), &ChatComposer::sendSettled);
    if (!self)
        co_return;
    // The turn passes on however the send ends, a thrown error included.
    const auto settle = qScopeGuard([self] {
        if (self) {
            ++self->m_sendsSettled;
            emit self->sendSettled();
        }
    });
    // Awaited rather than started on its own, so the turn lasts until the request has ended and a
    // failed message has been queued.
    co_await sendTask(channel, text, nonce, replyTo, attachments);
}

QCoro::Task<void> ChatComposer::sendTask(QString channelId, QString text, QString nonce,
                                         std::optional<StoatMessage> replyTo,
                                         QList<StoatAttachment> attachments)
{
    const QStringList replies = replyTo ? QStringList { replyTo->id() } : QStringList();
    QStringList attachmentIds;
    for (const StoatAttachment &attachment : std::as_const(attachments))
        attachmentIds.append(attachment.id());
    QPointer<ChatComposer> self(this);
    QPointer<AppState> session = m_view.session();
    // A handler may not contain co_await, so the error is carried out of it and dealt with below,
    // where the message can be queued.
    std::exception_ptr error;
    try {
        const std::optional<QString> id = co_await session->stoatClient()->sendMessage(
            channelId, text, nonce, attachmentIds, repliesOf(replies));
        if (self) {
            self->notifyPush(id);
            // The server has the message now, so the local files of its attachments can be
            // released.
            self->m_view.attachments()->sent(attachments);
        }
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (isContentBlocked(error)) {
        if (!self)
            co_return;
        // What was typed comes back whole: the text, the reply and the
        // attachments.
        if (self->m_view.channelId() == channelId) {
            // The pending copy goes away because its content returns to the input; otherwise the
            // message would be there twice.
            self->m_view.timeline()->removeNonce(nonce);
            self->replaceInput(self->unmask(text));
            self->m_view.attachments()->putBack(attachments);
            // An edit begun while the request was running keeps its mode; the reply is not put on
            // top of it.
            if (replyTo && !self->m_editing) {
                self->m_replyTo = replyTo;
                emit self->modeChanged();
            }
        }
        emit self->m_view.notice(contentBlockedNotice, false, ChatViewState::noticeMs);
        co_return;
    }
    if (self && self->m_view.channelId() == channelId)
        self->m_view.timeline()->setSendStateOfNonce(nonce, false, true);
    // A permanent refusal would be refused again: only transient failures
    // are queued.
    if (classifySendFailure(statusOf(error)) != SendFailure::Transient || !session)
        co_return;
    PendingMessage::Fields queued;
    queued.channelId = channelId;
    queued.content = text;
    queued.nonce = nonce;
    queued.replies = replies;
    queued.attachmentIds = attachmentIds;
    // The user id comes from the view, so it is left empty if the composer is gone.
    queued.authorId = self ? self->m_view.selfId() : QString();
    co_await session->pendingMessages()->enqueue(PendingMessage(std::move(queued)));
}

// The message is taken by value because cancelCompose resets m_editing, the very object the caller
// passes in.
QCoro::Task<void> ChatComposer::editNow(StoatMessage message, QString text)
{
    // Empty or unchanged text just leaves edit mode, with no request. The text is already encoded,
    // so it can be compared with the stored content directly.
    if (text.isEmpty() || text == message.content()) {
        cancelCompose();
        co_return;
    }
    // The input is freed before the request; the handler below restores it if the edit fails.
    cancelCompose();
    QPointer<ChatComposer> self(this);
    QPointer<AppState> session = m_view.session();
    const QString channel = m_view.channelId();
    try {
        co_await session->stoatClient()->editMessage(message.channelId(), message.id(), text);
        // The timeline changes only after the server has agreed, so a failed edit leaves the old
        // content in place.
        if (self && self->m_view.channelId() == channel)
            self->m_view.timeline()->setContentOfId(message.id(), text, nowIso());
    } catch (...) {
        if (!self)
            co_return;
        if (isContentBlocked(std::current_exception())) {
            emit self->m_view.notice(contentBlockedNotice, false, ChatViewState::noticeMs);
        } else {
            emit self->m_view.notice(QStringLiteral("编辑失败"), false, ChatViewState::noticeMs);
        }
        // The typed text and edit mode come back, so nothing typed is lost.
        if (self->m_view.channelId() == channel) {
            // Edit mode returns with the original message, so sending again repeats the edit and
            // does not post a new message.
            self->m_editing = message;
            self->replaceInput(self->unmask(text));
            emit self->modeChanged();
            emit self->permissionsChanged();
        }
    }
}

void ChatComposer::retry(const QString &messageId)
{
    fireAndForget(retryNow(messageId));
}

QCoro::Task<void> ChatComposer::retryNow(QString messageId)
{
    const int row = m_view.timeline()->indexOfId(messageId);
    QPointer<AppState> session = m_view.session();
    if (row < 0 || !session)
        co_return;
    const StoatMessage message = m_view.timeline()->messages().at(row);
    // The retry reuses the nonce of the first attempt, which is also the key under which the
    // pending queue is asked to drop the message.
    const QString nonce = message.nonce().value_or(QString());
    const QString channel = m_view.channelId();
    // These two flags are swapped while the retry runs and set back if it fails. A retry takes no
    // turn, so it does not wait for sends in progress.
    m_view.timeline()->setSendStateOfId(messageId, true, false);
    QPointer<ChatComposer> self(this);
    QStringList attachmentIds;
    for (const StoatAttachment &attachment : message.attachments())
        attachmentIds.append(attachment.id());
    try {
        const std::optional<QString> id = co_await session->stoatClient()->sendMessage(
            channel, message.content(), nonce, attachmentIds, repliesOf(message.replies()));
        if (self)
            self->notifyPush(id);
        // A delivered message must leave the queue, or it could be sent a second time from there.
        // This happens even when the composer is gone.
        if (session)
            co_await session->pendingMessages()->dequeue(nonce);
        co_return;
    } catch (...) {
        // Other failures mark the message again and leave its queue entry alone, so it can still
        // be retried.
        if (!isContentBlocked(std::current_exception())) {
            if (self && self->m_view.channelId() == channel)
                self->m_view.timeline()->setSendStateOfId(messageId, false, true);
            co_return;
        }
    }
    // Refused by the content filter: it leaves the queue and the list, and
    // its text and attachments return to the composer.
    if (session)
        co_await session->pendingMessages()->dequeue(nonce);
    if (!self)
        co_return;
    emit self->m_view.notice(contentBlockedNotice, false, ChatViewState::noticeMs);
    // In another channel the notice is all that is shown; that channel's input and attachments are
    // not replaced.
    if (self->m_view.channelId() == channel) {
        self->m_view.timeline()->removeId(messageId);
        self->replaceInput(self->unmask(message.content()));
        self->m_view.attachments()->putBack(message.attachments());
    }
}

void ChatComposer::notifyPush(const std::optional<QString> &messageId)
{
    AppState *session = m_view.session();
    // Without a message id there is nothing to announce. The call is not waited for, so a slow
    // push does not hold up the next send.
    if (session && messageId && !messageId->isEmpty())
        fireAndForget(session->stoatClient()->pushNotify(*messageId));
}

} // namespace zuvo
