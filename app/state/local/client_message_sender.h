#pragma once

#include "state/local/message_sender.h"

#include <QPointer>

namespace zuvo {

class AuthController;
class StoatClient;

// Sends queued messages on the session's HTTP client under the signed-in
// session. Once the client or the session controller is gone, sends fail as
// unanswered and no user is signed in.
class ClientMessageSender final : public MessageSender
{
public:
    ClientMessageSender(StoatClient &client, AuthController &auth);

    // The user of the stored session, else of the signed-in user record.
    QString signedInUserId() const override;
    // An HTTP failure becomes MessageSendError with the answer's status,
    // none when no answer came.
    QCoro::Task<void> sendMessage(PendingMessage message) override;

private:
    QPointer<StoatClient> m_client;
    QPointer<AuthController> m_auth;
};

} // namespace zuvo
