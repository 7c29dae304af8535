#pragma once

#include "state/local/message_sender.h"
#include "state/local/notification_settings_controller.h"
#include "state/social/friends_controller.h"
#include "state/social/last_message_controller.h"

#include <QPointer>

namespace zuvo {

class AppState;

// The controllers' network operations over the session scope's HTTP client.
// Each call takes the client that is current when it is made: a new instance
// configuration brings a new client, and a request must not go out on the
// one it replaced. Once the session scope is gone, calls fail.

// Sends queued messages under the signed-in session.
class ClientMessageSender final : public MessageSender
{
public:
    explicit ClientMessageSender(AppState &appState);

    // The user of the stored session, else of the signed-in user record.
    QString signedInUserId() const override;
    // An HTTP failure becomes MessageSendError with the answer's status,
    // none when no answer came.
    QCoro::Task<void> sendMessage(PendingMessage message) override;

private:
    QPointer<AppState> m_appState;
};

// pushHeartbeat with foreground false and the sound flag.
NotificationSettingsController::SoundReport soundReportOn(AppState &appState);
// acceptFriend, removeFriend, blockUser, unblockUser and fetchUser.
FriendOperations friendOperationsOn(AppState &appState);
// The first page of the channel's history.
LastMessageController::FetchMessages latestMessagesOn(AppState &appState);

} // namespace zuvo
