/*
 * Sends a queued message through the HTTP client and tells which user the session belongs to.
 * sendMessage() hands the client pointer and the message to a free coroutine, which turns HTTP
 * errors into MessageSendError; signedInUserId() reads the session state afresh on each call.
 */
#include "state/local/client_message_sender.h"

#include "core/api/stoat_client.h"
#include "state/auth_controller.h"

namespace zuvo {

namespace {

// Takes the guarded pointer and the message by value, so the running coroutine uses nothing of the
// sender, which may be destroyed during the wait.
QCoro::Task<void> sendOn(QPointer<StoatClient> client, PendingMessage message)
{
    if (!client)
        throw MessageSendError(std::nullopt);
    MessageReplies replies;
    for (const QString &id : message.replies())
        replies.append(MessageReply { id, false });
    try {
        co_await client->sendMessage(message.channelId(), message.content(), message.nonce(),
                                     message.attachmentIds(), std::move(replies));
    } catch (const HttpError &error) {
        // Only HttpError is translated; any other exception reaches the awaiting caller as it is.
        throw MessageSendError(error.statusCode());
    }
}

} // namespace

ClientMessageSender::ClientMessageSender(StoatClient &client, AuthController &auth)
    : m_client(&client), m_auth(&auth)
{ }

QString ClientMessageSender::signedInUserId() const
{
    if (!m_auth)
        return {};
    const AuthState &state = m_auth->state();
    // A session with an empty user id falls through to the user record.
    if (state.session() && !state.session()->userId().isEmpty())
        return state.session()->userId();
    return state.user() ? state.user()->id() : QString();
}

QCoro::Task<void> ClientMessageSender::sendMessage(PendingMessage message)
{
    return sendOn(m_client, std::move(message));
}

} // namespace zuvo
