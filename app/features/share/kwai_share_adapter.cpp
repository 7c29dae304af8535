/*
 * Runs a share in a fixed order: the adapter must be ready, the PNG must pass its check, and only
 * then does the image go to the bridge. Failing one of the first two steps throws, while an
 * exception from the hand-over itself becomes the outcome failed.
 */
#include "features/share/kwai_share_adapter.h"

#include "core/models/whole_text.h"

namespace zuvo {

KwaiShareAdapter::KwaiShareAdapter(QString appId, QString universalLink,
                                   std::shared_ptr<MethodChannelHost> host)
    : m_appId(std::move(appId)),
      m_universalLink(std::move(universalLink)),
      m_bridge(std::move(host))
{ }

QCoro::Task<ShareAvailability> KwaiShareAdapter::availability() const
{
    // Built once and reused by later calls. "ks123" has the form; "ks" and "123" don't, and then
    // the bridge isn't asked at all.
    static const WholeText appIdForm(QStringLiteral("ks[0-9]+"));
    if (!appIdForm.matches(m_appId) || !m_bridge.isOpen())
        co_return ShareAvailability::integrationPending;
    QString answer;
    try {
        answer = co_await m_bridge.availability(m_appId, m_universalLink);
    } catch (...) {
        co_return ShareAvailability::integrationPending;
    }
    if (answer == u"ready")
        co_return ShareAvailability::ready;
    if (answer == u"notInstalled")
        co_return ShareAvailability::notInstalled;
    co_return ShareAvailability::integrationPending;
}

QCoro::Task<SocialShareOutcome> KwaiShareAdapter::share(SocialShareContent content) const
{
    // availability() swallows bridge exceptions, so they too end in this ShareStateError.
    if (co_await availability() != ShareAvailability::ready)
        throw ShareStateError("快手分享尚未配置完成");
    if (const std::optional<PngProblem> problem = checkSharePng(content.png))
        throw ShareArgumentError(*problem == PngProblem::length ? "图片无效" : "PNG格式无效");
    QString answer;
    try {
        answer = co_await m_bridge.share(m_appId, m_universalLink, content.png);
    } catch (...) {
        co_return SocialShareOutcome::failed;
    }
    co_return outcomeFromBridgeAnswer(answer);
}

} // namespace zuvo
