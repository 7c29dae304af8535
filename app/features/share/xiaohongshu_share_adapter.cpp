/*
 * Passes a picture with a shortened title and text to the Xiaohongshu bridge. Readiness is worked
 * out locally from the app id and the bridge's open state, without a question to the app.
 */
#include "features/share/xiaohongshu_share_adapter.h"

namespace zuvo {

namespace {

// Counts code points, not UTF-16 units, so a surrogate pair is never split. With a count of 20, 19
// letters and one emoji make 21 units but 20 code points and come back whole; 25 letters are cut
// to 20.
QString firstCodePoints(const QString &text, qsizetype count)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), count);
}

} // namespace

XiaohongshuShareAdapter::XiaohongshuShareAdapter(QString appId, QString universalLink,
                                                 std::shared_ptr<MethodChannelHost> host)
    : m_appId(std::move(appId)),
      m_universalLink(std::move(universalLink)),
      m_bridge(std::move(host))
{ }

QCoro::Task<ShareAvailability> XiaohongshuShareAdapter::availability() const
{
    // A closed bridge also gives notConfigured here, where the WeChat adapter gives
    // integrationPending.
    co_return m_appId.trimmed().isEmpty() || !m_bridge.isOpen() ? ShareAvailability::notConfigured
                                                                : ShareAvailability::ready;
}

QCoro::Task<SocialShareOutcome> XiaohongshuShareAdapter::share(SocialShareContent content) const
{
    if (co_await availability() != ShareAvailability::ready)
        throw ShareStateError("小红书分享暂不可用");
    if (const std::optional<PngProblem> problem = checkSharePng(content.png))
        throw ShareArgumentError(*problem == PngProblem::length ? "分享图片无效"
                                                                : "分享图片必须是 PNG");
    QString answer;
    try {
        // The picture goes out unchanged, but the title is cut to 20 code points and the text to
        // 1000.
        answer = co_await m_bridge.share(m_appId, m_universalLink, content.png,
                                         firstCodePoints(content.title, 20),
                                         firstCodePoints(content.text, 1000));
    } catch (...) {
        co_return SocialShareOutcome::failed;
    }
    co_return outcomeFromBridgeAnswer(answer);
}

} // namespace zuvo
