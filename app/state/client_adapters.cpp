/*
 * Connects controllers that need network operations to the HTTP client held by AppState. Each
 * operation is a small coroutine that looks the client up when it runs, and the factories wrap
 * these coroutines in callbacks holding a QPointer to the AppState. A callback may therefore
 * outlive the AppState; its calls then end in an exception instead of reaching a dead object.
 */
#include "state/client_adapters.h"

#include "core/api/http_error.h"
#include "state/app_state.h"

#include <stdexcept>

namespace zuvo {

namespace {

// Checks both the AppState and its client, since either can be absent. The coroutines below call
// it in their bodies, so the exception reaches whoever awaits the task. The reference is used at
// once and not stored, because the client can be replaced.
StoatClient &currentClient(const QPointer<AppState> &appState)
{
    if (!appState || !appState->stoatClient())
        throw std::runtime_error("the session scope is gone");
    return *appState->stoatClient();
}

// The parameters are taken by value, as in the coroutines below, because the coroutine frame must
// own them across the suspension.
QCoro::Task<void> sendQueued(QPointer<AppState> appState, PendingMessage message)
{
    // A missing AppState is reported like a request without an answer: a MessageSendError without
    // a status.
    if (!appState)
        throw MessageSendError(std::nullopt);
    MessageReplies replies;
    for (const QString &id : message.replies())
        replies.append(MessageReply { id, false });
    // The co_await has to stand inside the try block, otherwise a failure of the request would
    // pass by the translation.
    try {
        co_await currentClient(appState).sendMessage(message.channelId(), message.content(),
                                                     message.nonce(), message.attachmentIds(),
                                                     std::move(replies));
    } catch (const HttpError &error) {
        throw MessageSendError(error.statusCode());
    }
}

QCoro::Task<void> reportSound(QPointer<AppState> appState, bool soundEnabled)
{
    co_await currentClient(appState).pushHeartbeat(false, soundEnabled);
}

QCoro::Task<StoatUser> acceptFriend(QPointer<AppState> appState, QString userId)
{
    co_return co_await currentClient(appState).acceptFriend(std::move(userId));
}

QCoro::Task<void> removeFriend(QPointer<AppState> appState, QString userId)
{
    co_await currentClient(appState).removeFriend(std::move(userId));
}

QCoro::Task<StoatUser> blockUser(QPointer<AppState> appState, QString userId)
{
    co_return co_await currentClient(appState).blockUser(std::move(userId));
}

QCoro::Task<StoatUser> unblockUser(QPointer<AppState> appState, QString userId)
{
    co_return co_await currentClient(appState).unblockUser(std::move(userId));
}

QCoro::Task<StoatUser> fetchUser(QPointer<AppState> appState, QString userId)
{
    co_return co_await currentClient(appState).fetchUser(std::move(userId));
}

QCoro::Task<QList<StoatMessage>> latestMessages(QPointer<AppState> appState, QString channelId)
{
    co_return co_await currentClient(appState).fetchMessages(std::move(channelId));
}

} // namespace

ClientMessageSender::ClientMessageSender(AppState &appState) : m_appState(&appState) { }

QString ClientMessageSender::signedInUserId() const
{
    if (!m_appState)
        return {};
    const AuthState &state = m_appState->auth()->state();
    // A session can exist with an empty user id; the user record then decides. With neither, the
    // result is an empty string.
    if (state.session() && !state.session()->userId().isEmpty())
        return state.session()->userId();
    return state.user() ? state.user()->id() : QString();
}

QCoro::Task<void> ClientMessageSender::sendMessage(PendingMessage message)
{
    // The task works on its own copy of the pointer and never touches this sender, so it can
    // finish after the sender is destroyed.
    return sendQueued(m_appState, std::move(message));
}

NotificationSettingsController::SoundReport soundReportOn(AppState &appState)
{
    // The lambda only forwards to a coroutine and is not one itself: the captured pointer is
    // copied into the coroutine's frame, so the callback may be destroyed while a call is still
    // running.
    return [state = QPointer<AppState>(&appState)](bool soundEnabled) {
        return reportSound(state, soundEnabled);
    };
}

FriendOperations friendOperationsOn(AppState &appState)
{
    const QPointer<AppState> state(&appState);
    FriendOperations operations;
    operations.acceptFriend = [state](QString userId) {
        return acceptFriend(state, std::move(userId));
    };
    operations.removeFriend = [state](QString userId) {
        return removeFriend(state, std::move(userId));
    };
    operations.blockUser = [state](QString userId) {
        return blockUser(state, std::move(userId));
    };
    operations.unblockUser = [state](QString userId) {
        return unblockUser(state, std::move(userId));
    };
    operations.fetchUser = [state](QString userId) {
        return fetchUser(state, std::move(userId));
    };
    return operations;
}

LastMessageController::FetchMessages latestMessagesOn(AppState &appState)
{
    return [state = QPointer<AppState>(&appState)](QString channelId) {
        return latestMessages(state, std::move(channelId));
    };
}

} // namespace zuvo
