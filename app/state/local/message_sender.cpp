/*
 * Turns an optional HTTP status into an exception with readable text and into the queue's choice
 * between keeping and dropping a message.
 */
#include "state/local/message_sender.h"

#include <string>

namespace zuvo {

MessageSendError::MessageSendError(std::optional<int> status)
    : std::runtime_error(status ? "message refused with HTTP " + std::to_string(*status)
                                : std::string("message got no answer")),
      m_status(status)
{ }

SendFailure classifySendFailure(std::optional<int> status)
{
    if (!status)
        return SendFailure::Transient;
    const int code = *status;
    if (code >= 400 && code <= 499 && code != 401 && code != 408 && code != 429)
        return SendFailure::Refused;
    // Besides the 4xx exceptions, any status outside 400 to 499 lands here.
    return SendFailure::Transient;
}

} // namespace zuvo
