#pragma once

#include "state/local/pending_message.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zuvo {

// A send that the server refused or that got no answer. The sender turns the
// HTTP client's error into this, keeping only what the queue decides on.
class MessageSendError : public std::runtime_error
{
public:
    // `status`: the server's HTTP status, or none when no answer came
    // (connection failure, time-out, cancelled).
    explicit MessageSendError(std::optional<int> status);

    const std::optional<int> &status() const { return m_status; }

private:
    std::optional<int> m_status;
};

// What the queue does with a message whose send failed.
enum class SendFailure {
    Transient, // keep it and end the pass: a later flush tries again
    Refused, // drop it: sending it again cannot succeed
};

// No answer, time-outs (408), rate limits (429) and server errors are
// transient. Any other 4xx is a refusal of this message (the content filter's
// 422 among them), except 401: that refuses the session, not the message,
// which is sent once the user has signed in again.
SendFailure classifySendFailure(std::optional<int> status);

// Sends queued messages for the offline queue, under the session of the
// signed-in user. The implementation calls the chat server's send operation
// with the message's channel id, content and nonce, its attachment ids as the
// attachments only when there is at least one, and one reply object
// {"id": id, "mention": false} per id of `replies`, in order.
class MessageSender
{
public:
    virtual ~MessageSender() = default;

    // The user whose session sendMessage uses; empty while signed out.
    virtual QString signedInUserId() const = 0;

    // Completes when the server accepted the message. Failures throw
    // MessageSendError; any other exception counts as no answer.
    virtual QCoro::Task<void> sendMessage(PendingMessage message) = 0;
};

} // namespace zuvo
