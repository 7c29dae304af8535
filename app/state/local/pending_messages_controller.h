#pragma once

#include "core/storage/safe_storage.h"
#include "state/local/pending_message.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace zuvo {

class MessageSender;

// The offline send queue (`pendingMessagesProvider`): messages whose sending
// failed for any reason but a refusal, oldest first, kept across restarts
// under "pending_messages" and resent in order with their first nonce.
//
// Each message belongs to the user who wrote it; a flush sends only the
// signed-in user's messages, so nothing goes out under another account.
class PendingMessagesController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(QList<zuvo::PendingMessage> state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool flushing READ flushing NOTIFY flushingChanged)

public:
    // Starts restoring the stored queue at once; changes and flushes made
    // before the restore ends wait for it.
    PendingMessagesController(SafeStorage storage, std::shared_ptr<MessageSender> sender,
                              QObject *parent = nullptr);

    const QList<PendingMessage> &state() const { return m_queue; }
    bool flushing() const { return m_flushing; }
    bool isRestored() const { return m_restore.isOpen(); }

    // Appends the message unless its nonce is queued already; a message
    // without author is stamped with the signed-in user. A failed write is
    // ignored: the queue stays in memory.
    QCoro::Task<void> enqueue(PendingMessage message);
    // Removes every message with the nonce.
    QCoro::Task<void> dequeue(QString nonce);
    // One pass over the signed-in user's messages; completes when it ends.
    // Does nothing while another pass runs, when the user has nothing queued
    // or when nobody is signed in. Never fails because of a send.
    QCoro::Task<void> flush();
    // The same, started without waiting.
    Q_INVOKABLE void flushQueue();

Q_SIGNALS:
    void stateChanged();
    void flushingChanged();
    void restored();

private:
    QCoro::Task<void> restore();
    QCoro::Task<void> flushPass(QString userId, QList<PendingMessage> pass);
    void publish(QList<PendingMessage> queue);
    void setFlushing(bool flushing);
    QCoro::Task<bool> persist();

    SafeStorage m_storage;
    std::shared_ptr<MessageSender> m_sender;
    RestoreGate m_restore;
    QList<PendingMessage> m_queue;
    bool m_flushing = false;
};

} // namespace zuvo
