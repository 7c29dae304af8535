/*
 * Keeps unsent messages in memory, mirrors them to storage and resends them in order for the
 * signed-in user. Loading starts in the constructor, and enqueue, dequeue and flush wait on
 * m_restore so that they build on the loaded queue. Edits replace m_queue through publish, then
 * persist writes the whole queue. A flush hands a snapshot to flushPass, which sends one message
 * at a time. The coroutines check a QPointer before touching members again, because the controller
 * may be destroyed while they are suspended.
 */
#include "state/local/pending_messages_controller.h"

#include "core/models/json_reader.h"
#include "state/fire_and_forget.h"
#include "state/local/message_sender.h"
#include "state/local/stored_text.h"

#include <QDebug>
#include <QPointer>
#include <boost/json.hpp>

namespace zuvo {

namespace {

QString encodeQueue(const QList<PendingMessage> &queue)
{
    boost::json::array array;
    array.reserve(std::size_t(queue.size()));
    for (const PendingMessage &message : queue)
        array.emplace_back(message.toJson());
    return QString::fromStdString(boost::json::serialize(array));
}

// The stored queue, or none when the text is not a JSON array. Elements that
// are not objects, and objects that do not read as a message, are skipped:
// one damaged entry must not cost the user every other queued message.
std::optional<QList<PendingMessage>> decodeQueue(const QString &text)
{
    const std::optional<boost::json::value> root = parseStoredJson(text);
    if (!root || !root->is_array())
        return std::nullopt;
    QList<PendingMessage> queue;
    for (const boost::json::value &element : root->get_array()) {
        if (!element.is_object())
            continue;
        try {
            queue.append(PendingMessage::fromJson(element.get_object()));
        } catch (const JsonTypeError &) {
            qWarning() << "skipped an unreadable queued message";
        }
    }
    return queue;
}

} // namespace

PendingMessagesController::PendingMessagesController(SafeStorage storage,
                                                     std::shared_ptr<MessageSender> sender,
                                                     QObject *parent)
    : QObject(parent), m_storage(std::move(storage)), m_sender(std::move(sender))
{
    // restore() only opens the gate, so it must be closed first; otherwise an early enqueue could
    // publish a queue that the restored one then replaces.
    m_restore.close();
    restore();
}

QCoro::Task<void> PendingMessagesController::restore()
{
    QPointer<PendingMessagesController> self(this);
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::pendingMessages);
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        if (std::optional<QList<PendingMessage>> queue = decodeQueue(*stored))
            publish(std::move(*queue));
        // Text that is no queue at all stays stored until the next write
        // replaces it.
    }
    // Waiting changes publish inside this call, ahead of restored(), and their signal handlers may
    // destroy the controller, hence the second check.
    m_restore.open();
    if (self)
        Q_EMIT restored();
}

QCoro::Task<void> PendingMessagesController::enqueue(PendingMessage message)
{
    QPointer<PendingMessagesController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return;
    // Checked after the wait so that restored messages count: if nonce "a" is stored and enqueued
    // again during the restore, the second is dropped.
    for (const PendingMessage &queued : std::as_const(m_queue)) {
        if (queued.nonce() == message.nonce())
            co_return;
    }
    if (message.authorId().isEmpty() && m_sender)
        message = message.withAuthorId(m_sender->signedInUserId());
    QList<PendingMessage> queue = m_queue;
    queue.append(message);
    publish(std::move(queue));
    co_await persist();
}

QCoro::Task<void> PendingMessagesController::dequeue(QString nonce)
{
    QPointer<PendingMessagesController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return;
    QList<PendingMessage> queue = m_queue;
    const qsizetype removed = queue.removeIf(
        [&nonce](const PendingMessage &message) { return message.nonce() == nonce; });
    if (removed == 0)
        co_return;
    publish(std::move(queue));
    co_await persist();
}

QCoro::Task<void> PendingMessagesController::flush()
{
    QPointer<PendingMessagesController> self(this);
    co_await m_restore.wait();
    // m_flushing is tested after the wait, so a pass that began while this call was suspended is
    // noticed.
    if (!self || m_flushing || !m_sender)
        co_return;
    const QString userId = m_sender->signedInUserId();
    if (userId.isEmpty())
        co_return;

    // Messages stored before the queue recorded authors go to the first user
    // who flushes after they were restored.
    QList<PendingMessage> queue = m_queue;
    bool claimed = false;
    for (PendingMessage &message : queue) {
        if (message.authorId().isEmpty()) {
            message = message.withAuthorId(userId);
            claimed = true;
        }
    }
    // With authors "", "u1", "u2" and "u1" signed in, the first message is claimed, the pass holds
    // the first two, and the third stays queued. Messages enqueued later wait for another flush.
    QList<PendingMessage> pass;
    for (const PendingMessage &message : std::as_const(queue)) {
        if (message.authorId() == userId)
            pass.append(message);
    }
    if (pass.isEmpty())
        co_return;

    setFlushing(true);
    // Claims are written before sending, so a message that stays queued keeps its author after a
    // restart.
    if (claimed) {
        publish(std::move(queue));
        co_await persist();
        if (!self)
            co_return;
    }
    co_await flushPass(userId, std::move(pass));
    if (self)
        setFlushing(false);
}

QCoro::Task<void> PendingMessagesController::flushPass(QString userId, QList<PendingMessage> pass)
{
    QPointer<PendingMessagesController> self(this);
    // The local copy keeps the sender alive across a send even if the controller is destroyed.
    const std::shared_ptr<MessageSender> sender = m_sender;
    for (const PendingMessage &message : std::as_const(pass)) {
        // Another account signed in (or nobody is): the rest waits for its
        // author's next session.
        if (sender->signedInUserId() != userId)
            co_return;
        // Stays empty on success, which compares unequal to Transient. So a sent message and one
        // that failed for good are both dequeued, while an unknown exception counts as transient
        // and keeps the message. If A is sent, B is refused for good and C fails transiently, only
        // C and those after it remain.
        std::optional<SendFailure> failure;
        try {
            co_await sender->sendMessage(message);
        } catch (const MessageSendError &error) {
            failure = classifySendFailure(error.status());
        } catch (...) {
            failure = SendFailure::Transient;
        }
        if (!self)
            co_return;
        // Strict order: a message that may still go through holds back every
        // later one.
        if (failure == SendFailure::Transient)
            co_return;
        co_await dequeue(message.nonce());
        if (!self)
            co_return;
    }
}

void PendingMessagesController::publish(QList<PendingMessage> queue)
{
    m_queue = std::move(queue);
    Q_EMIT stateChanged();
}

void PendingMessagesController::setFlushing(bool flushing)
{
    if (m_flushing == flushing)
        return;
    m_flushing = flushing;
    Q_EMIT flushingChanged();
}

QCoro::Task<bool> PendingMessagesController::persist()
{
    // The queue is encoded here, before any suspension, so the write carries the state at the time
    // of the call.
    return writeStoredText(m_storage, storage_keys::pendingMessages, encodeQueue(m_queue));
}

void PendingMessagesController::flushQueue()
{
    fireAndForget(flush(), QStringLiteral("queue not flushed: "));
}

} // namespace zuvo
