/*
 * Asks the native bridge whether a share can start, hands it the PNG, and turns its text answers
 * into enum values. availability() falls back to integrationPending for a closed channel, a
 * missing handler, a platform error or an answer it doesn't know. share() neither checks
 * availability first nor catches anything, so the caller has to do both.
 */
#include "features/share/douyin_share_adapter.h"

namespace zuvo {

DouyinShareAdapter::DouyinShareAdapter(QString clientKey, std::shared_ptr<MethodChannelHost> host)
    : m_clientKey(std::move(clientKey)), m_bridge(std::move(host))
{ }

QCoro::Task<ShareAvailability> DouyinShareAdapter::availability() const
{
    if (!m_bridge.isOpen())
        co_return ShareAvailability::integrationPending;
    QString answer;
    try {
        answer = co_await m_bridge.availability();
    } catch (const MissingMethodHandlerError &) {
        co_return ShareAvailability::integrationPending;
    } catch (const PlatformMethodError &) {
        co_return ShareAvailability::integrationPending;
    }
    if (answer == u"ready")
        co_return ShareAvailability::ready;
    if (answer == u"notInstalled")
        co_return ShareAvailability::notInstalled;
    co_return ShareAvailability::integrationPending;
}

QCoro::Task<SocialShareOutcome> DouyinShareAdapter::share(SocialShareContent content) const
{
    const QString answer
        = co_await m_bridge.share(content.png, sceneName(content.douyinScene), m_clientKey);
    co_return outcomeFromBridgeAnswer(answer);
}

} // namespace zuvo
