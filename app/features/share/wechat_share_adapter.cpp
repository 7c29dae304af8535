/*
 * Passes a picture to WeChat through the native bridge, after checking the app id and asking the
 * bridge whether it is ready. Both calls send the same id and universal link, and the bridge's
 * text answers are mapped to enum values.
 */
#include "features/share/wechat_share_adapter.h"

#include "core/models/whole_text.h"

namespace zuvo {

WechatShareAdapter::WechatShareAdapter(QString appId, QString universalLink,
                                       std::shared_ptr<MethodChannelHost> host)
    : m_appId(std::move(appId)),
      m_universalLink(std::move(universalLink)),
      m_bridge(std::move(host))
{ }

QCoro::Task<ShareAvailability> WechatShareAdapter::availability() const
{
    // An id such as "wx123" passes the service's not-blank check but fails this form, so the
    // bridge is never asked about it.
    static const WholeText appIdForm(QStringLiteral("wx[0-9a-fA-F]{16}"));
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
    if (answer == u"notConfigured")
        co_return ShareAvailability::notConfigured;
    // An answer with any other text counts as not integrated, so a new bridge word needs its own
    // case above.
    co_return ShareAvailability::integrationPending;
}

QCoro::Task<SocialShareOutcome> WechatShareAdapter::share(SocialShareContent content) const
{
    if (co_await availability() != ShareAvailability::ready)
        throw ShareStateError("微信分享尚未配置完成");
    // Checked before the bridge call, so a picture of the wrong size or type never leaves the
    // application.
    if (checkSharePng(content.png))
        throw ShareArgumentError("微信分享图片无效");
    QString answer;
    try {
        answer = co_await m_bridge.share(m_appId, m_universalLink, content.png,
                                         sceneName(content.wechatScene));
    } catch (...) {
        co_return SocialShareOutcome::failed;
    }
    co_return outcomeFromBridgeAnswer(answer);
}

} // namespace zuvo
