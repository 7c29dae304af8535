/*
 * Carries out the actions of a message's menu. Each one looks the message up by id in the view's
 * timeline and does nothing if it is not loaded. Those that wait for the server or a picture have
 * a plain entry point for QML, which starts a coroutine and does not wait for it. After a wait the
 * view may show another channel or be gone, so the coroutines that still need it check through a
 * QPointer before they touch it.
 */
#include "features/chat/message_actions.h"

#include "features/chat/chat_composer.h"
#include "features/chat/chat_view_state.h"
#include "features/chat/message_menu.h"
#include "features/chat/message_pictures.h"
#include "features/reports/report_sheet.h"
#include "features/share/zuvo_share.h"
#include "features/share/zuvo_share_data.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"
#include "state/fire_and_forget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

const QString localPrefix = u"local-"_s;

} // namespace

MessageActions::MessageActions(ChatViewState &view, QObject *parent)
    : QObject(parent), m_view(view), m_pictures(new MessagePictures(view, this))
{ }

QString MessageActions::messageLink(const QString &host, const QString &channelId,
                                    const QString &messageId)
{
    return u"https://"_s + host + u"/app/channel/"_s + channelId + u'/' + messageId;
}

// Returns a copy, so a coroutine can go on using the message after the timeline has changed or
// dropped it.
std::optional<StoatMessage> MessageActions::loaded(const QString &messageId) const
{
    const int row = m_view.timeline()->indexOfId(messageId);
    if (row < 0)
        return std::nullopt;
    return m_view.timeline()->messages().at(row);
}

MessageMenu MessageActions::menu(const QString &messageId) const
{
    const std::optional<StoatMessage> message = loaded(messageId);
    return message ? MessageMenu::of(*message, m_view.selfId()) : MessageMenu();
}

void MessageActions::togglePin(const QString &messageId)
{
    fireAndForget(togglePinNow(messageId));
}

// The id is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait. The other coroutines here do the same.
QCoro::Task<void> MessageActions::togglePinNow(QString messageId)
{
    const std::optional<StoatMessage> message = loaded(messageId);
    QPointer<AppState> session = m_view.session();
    if (!message || !session)
        co_return;
    const bool pinned = !message->pinned();
    // Remembered before the request, since the view can move to another channel while the answer
    // is on its way.
    const QString channel = m_view.channelId();
    // Shown before the server answers. An unpinned message turns pinned at once, and a failure
    // below writes the opposite value back.
    m_view.timeline()->setPinnedOfId(messageId, pinned);
    QPointer<MessageActions> self(this);
    try {
        if (pinned)
            co_await session->stoatClient()->pinMessage(channel, messageId);
        else
            co_await session->stoatClient()->unpinMessage(channel, messageId);
    } catch (...) {
        // The order matters: m_view is reached through this object, so self is tested first. In
        // another channel there is no row to put back and the notice would be out of place.
        if (!self || self->m_view.channelId() != channel)
            co_return;
        self->m_view.timeline()->setPinnedOfId(messageId, !pinned);
        emit self->m_view.notice(u"置顶操作失败（需要频道管理权限）"_s, false,
                                 ChatViewState::noticeMs);
    }
}

void MessageActions::deleteMessage(const QString &messageId)
{
    fireAndForget(deleteNow(messageId));
}

QCoro::Task<void> MessageActions::deleteNow(QString messageId)
{
    const std::optional<StoatMessage> message = loaded(messageId);
    QPointer<AppState> session = m_view.session();
    if (!message || !session)
        co_return;
    // A failed message never reached the server: it leaves this list and
    // the offline queue, and nothing is asked.
    if (message->failed() && messageId.startsWith(localPrefix)) {
        m_view.timeline()->removeId(messageId);
        // The queue is keyed by nonce, so a message without one leaves only the list.
        if (message->nonce())
            co_await session->pendingMessages()->dequeue(*message->nonce());
        co_return;
    }
    const QString channel = m_view.channelId();
    QPointer<MessageActions> self(this);
    try {
        // Unlike a pin, a deletion shows only once the server has accepted it, so a refusal leaves
        // the row where it was.
        co_await session->stoatClient()->deleteMessage(channel, messageId);
        if (self && self->m_view.channelId() == channel)
            self->m_view.timeline()->removeId(messageId);
    } catch (...) {
        if (self && self->m_view.channelId() == channel)
            emit self->m_view.notice(u"删除失败"_s, false, ChatViewState::noticeMs);
    }
}

void MessageActions::forwardTo(const QString &channelId, const QString &messageId)
{
    fireAndForget(forwardNow(channelId, messageId));
}

QCoro::Task<void> MessageActions::forwardNow(QString channelId, QString messageId)
{
    const std::optional<StoatMessage> message = loaded(messageId);
    QPointer<AppState> session = m_view.session();
    if (!message || !session)
        co_return;
    const StoatChannel *target = session->derived()->channels().find(channelId);
    // The name is copied before the wait, so the channel pointer is not used after it. An unknown
    // channel gives an empty name, but the message is still sent.
    const QString name = target ? target->name() : QString();
    QStringList attachmentIds;
    for (const StoatAttachment &attachment : message->attachments())
        attachmentIds.append(attachment.id());
    QPointer<MessageActions> self(this);
    try {
        // A forward is a new message with the same text. It refers to the attachments by their
        // existing ids, so no file is uploaded again, and a fresh UUID goes with each attempt.
        const std::optional<QString> id = co_await session->stoatClient()->sendMessage(
            channelId, message->content(), QUuid::createUuid().toString(QUuid::WithoutBraces),
            attachmentIds);
        // The session may have gone during the wait. The push is started without waiting for it,
        // so its outcome does not change the notice.
        if (id && !id->isEmpty() && session)
            fireAndForget(session->stoatClient()->pushNotify(*id));
        if (self)
            emit self->m_view.notice(u"已转发到 "_s + name, false, ChatViewState::noticeMs);
    } catch (...) {
        // The channel is not compared here: the forward went to a channel the user chose, so its
        // result matters wherever the view is now.
        if (self)
            emit self->m_view.notice(u"转发失败"_s, false, ChatViewState::noticeMs);
    }
}

void MessageActions::copy(const QString &messageId)
{
    fireAndForget(copyNow(messageId));
}

QCoro::Task<void> MessageActions::copyNow(QString messageId)
{
    const std::optional<StoatMessage> message = loaded(messageId);
    if (!message)
        co_return;
    const bool hasPicture
        = std::any_of(message->attachments().cbegin(), message->attachments().cend(),
                      [](const StoatAttachment &attachment) { return attachment.isImage(); });
    // Text wins over pictures: a captioned picture copies its caption, and only a picture with
    // blank text is copied itself.
    if (ChatComposer::trimmed(message->content()).isEmpty() && hasPicture) {
        co_await m_pictures->copyFirst(*message);
        co_return;
    }
    QGuiApplication::clipboard()->setText(copiedText(*message));
    emit m_view.notice(u"已复制"_s, false, ChatViewState::copiedNoticeMs);
}

QString MessageActions::copiedText(const StoatMessage &message)
{
    if (!message.content().isEmpty())
        return message.content();
    QStringList names;
    for (const StoatAttachment &attachment : message.attachments())
        names.append(attachment.filename());
    return names.join(u'\n');
}

void MessageActions::copyLink(const QString &messageId)
{
    AppState *session = m_view.session();
    // The link is built from the channel the view shows, not from the message, so it needs no
    // loaded message.
    if (session)
        QGuiApplication::clipboard()->setText(
            messageLink(session->instanceConfig().host(), m_view.channelId(), messageId));
}

void MessageActions::report(const QString &messageId)
{
    const std::optional<StoatMessage> message = loaded(messageId);
    if (!message || !m_view.session())
        return;
    // Blank text would leave the report without a preview, so a fixed label stands in for it.
    const QString preview = ChatComposer::trimmed(message->content()).isEmpty()
        ? u"[附件消息]"_s
        : message->content();
    fireAndForget(showReportSheet(&m_view, m_view.session(), preview, messageId, u"message"_s));
}

void MessageActions::share(const QString &messageId, QQuickItem *anchor)
{
    AppState *session = m_view.session();
    const std::optional<StoatMessage> message = loaded(messageId);
    if (!message || !session)
        return;
    const StoatChannel *channel = session->derived()->channels().find(message->channelId());
    // An unknown channel, or one without a server, gives an empty space id for the name lookup.
    const QString spaceId = channel ? channel->serverId().value_or(QString()) : QString();
    QString author = session->derived()->displayName(spaceId, message->authorId());
    // Without a display name the author's id is shown, so the shared message is never left without
    // an author.
    if (author.isEmpty())
        author = message->authorId();
    fireAndForget(ZuvoShare::show(
                      anchor, ZuvoShareData::message(author, session->instanceConfig(), *message)),
                  u"[ZuvoShare] "_s);
}

void MessageActions::saveImages(const QString &messageId)
{
    if (const std::optional<StoatMessage> message = loaded(messageId))
        fireAndForget(m_pictures->saveAll(*message));
}

} // namespace zuvo
