/*
 * Stands between the share flow and the per-app adapters, and turns their varied failures into a
 * few plain answers. A question passes three gates in order: an id in the configuration, an
 * adapter in the map, then the adapter's own answer under a time limit. A share asks that same
 * question first, then checks the content, and only then reaches the adapter.
 */
#include "features/share/social_share_service.h"

#include "config/share_settings.h"
#include "core/async/with_timeout.h"
#include "features/share/douyin_share_adapter.h"
#include "features/share/kwai_share_adapter.h"
#include "features/share/wechat_share_adapter.h"
#include "features/share/xiaohongshu_share_adapter.h"

#include <QUrl>
#include <stdexcept>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

SocialShareService::SocialShareService(SocialShareConfig config, Adapters adapters,
                                       std::chrono::milliseconds availabilityLimit)
    : m_config(std::move(config)),
      m_adapters(std::move(adapters)),
      m_availabilityLimit(availabilityLimit)
{
    // A null adapter is refused too, so later lookups can call what they find without a null
    // check.
    for (const auto &[channel, adapter] : m_adapters) {
        if (!adapter || adapter->channel() != channel)
            throw std::invalid_argument("分享适配器与渠道不匹配");
    }
}

std::shared_ptr<SocialShareService> SocialShareService::builtIn()
{
    // One copy of the ids serves both the configuration and the adapters, so the two cannot
    // disagree.
    const SocialShareConfig config = SocialShareConfig::builtIn();
    const QString link = settings::shareUniversalLink();
    return std::make_shared<SocialShareService>(
        config,
        Adapters {
            { SocialChannel::wechat,
              std::make_shared<WechatShareAdapter>(config.wechatAppId, link) },
            { SocialChannel::douyin, std::make_shared<DouyinShareAdapter>(config.douyinClientKey) },
            { SocialChannel::kuaishou,
              std::make_shared<KwaiShareAdapter>(config.kuaishouAppId, link) },
            { SocialChannel::xiaohongshu,
              std::make_shared<XiaohongshuShareAdapter>(config.xiaohongshuAppId, link) },
        });
}

QCoro::Task<ShareAvailability> SocialShareService::availability(SocialChannel channel) const
{
    if (!m_config.configured(channel))
        co_return ShareAvailability::notConfigured;
    const auto found = m_adapters.find(channel);
    if (found == m_adapters.end())
        co_return ShareAvailability::integrationPending;
    // Held by the frame: the answer may come after the caller let go.
    const std::shared_ptr<const SocialShareAdapter> adapter = found->second;
    // A timeout arrives as an exception as well, so a slow adapter and a failing one end in the
    // same answer.
    try {
        co_return co_await withTimeout(adapter->availability(), m_availabilityLimit);
    } catch (...) {
        co_return ShareAvailability::integrationPending;
    }
}

QCoro::Task<SocialShareOutcome> SocialShareService::share(SocialChannel channel,
                                                          SocialShareContent content) const
{
    if (co_await availability(channel) != ShareAvailability::ready)
        throw ShareStateError((socialChannelLabel(channel) + u"尚未接通"_s).toStdString());
    // QUrl lowercases the scheme, so "HTTPS" passes too, while a relative link has no scheme and
    // is refused.
    const QUrl link(content.link);
    if (link.scheme() != u"https"_s || link.host().isEmpty() || content.png.isEmpty())
        throw ShareArgumentError("分享素材无效");
    // The lookup cannot miss: ready is only given for a channel found in this map, which does not
    // change after construction.
    const std::shared_ptr<const SocialShareAdapter> adapter = m_adapters.at(channel);
    try {
        co_return co_await adapter->share(std::move(content));
    } catch (...) {
        // Takes in the adapter's own state and argument errors as well, for instance when it stops
        // being ready after the check above.
        co_return SocialShareOutcome::failed;
    }
}

} // namespace zuvo
