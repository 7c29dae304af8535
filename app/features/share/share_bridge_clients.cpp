/*
 * Four thin clients turn typed calls into named method calls with an argument map and give the
 * answer back as text. All of them go through callForText(); share calls pass shareTimeout,
 * availability calls pass no limit. Channel names, method names and argument keys are plain
 * strings that the native side has to know in the same spelling, so renaming one here alone breaks
 * the call at run time, not at compile time.
 */
#include "features/share/share_bridge_clients.h"

namespace zuvo {

namespace {

const QString availabilityMethod = QStringLiteral("availability");
const QString shareMethod = QStringLiteral("shareImage");

// Takes everything by value, because a coroutine keeps its parameters in its own frame. The client
// methods return this task without awaiting it, so references to their parameters would dangle
// once it resumes.
QCoro::Task<QString> callForText(MethodChannel channel, QString method, MethodArguments arguments,
                                 std::optional<std::chrono::milliseconds> limit = std::nullopt)
{
    const QVariant answer
        = co_await channel.invokeMethod(std::move(method), std::move(arguments), limit);
    // An answer that is null or has no text form becomes an empty string, which an adapter
    // comparing with "ready" and "notInstalled" treats as neither.
    co_return answer.toString();
}

} // namespace

TindrelWechatShare::TindrelWechatShare(std::shared_ptr<MethodChannelHost> host)
    : m_channel(QStringLiteral("tindrel/wechat_share"), std::move(host))
{ }

QCoro::Task<QString> TindrelWechatShare::availability(QString appId, QString universalLink) const
{
    // Not a coroutine: the task of callForText() is passed on as it is, and its exceptions reach
    // whoever awaits it.
    return callForText(
        m_channel, availabilityMethod,
        { { QStringLiteral("appId"), appId }, { QStringLiteral("universalLink"), universalLink } });
}

QCoro::Task<QString> TindrelWechatShare::share(QString appId, QString universalLink, QByteArray png,
                                               QString scene) const
{
    // privacyConsent is a fixed true in all four share calls, not a parameter, so a caller that
    // needs the user's consent must obtain it before calling.
    return callForText(m_channel, shareMethod,
                       { { QStringLiteral("appId"), appId },
                         { QStringLiteral("universalLink"), universalLink },
                         { QStringLiteral("png"), png },
                         { QStringLiteral("scene"), scene },
                         { QStringLiteral("privacyConsent"), true } },
                       shareTimeout);
}

TindrelDouyinShare::TindrelDouyinShare(std::shared_ptr<MethodChannelHost> host)
    : m_channel(QStringLiteral("tindrel/douyin_share"), std::move(host))
{ }

QCoro::Task<QString> TindrelDouyinShare::availability() const
{
    // The map is empty; the client key travels with share() instead.
    return callForText(m_channel, availabilityMethod, {});
}

QCoro::Task<QString> TindrelDouyinShare::share(QByteArray png, QString scene,
                                               QString clientKey) const
{
    return callForText(m_channel, shareMethod,
                       { { QStringLiteral("png"), png },
                         { QStringLiteral("scene"), scene },
                         { QStringLiteral("clientKey"), clientKey },
                         { QStringLiteral("privacyConsent"), true } },
                       shareTimeout);
}

TindrelKwaiShare::TindrelKwaiShare(std::shared_ptr<MethodChannelHost> host)
    : m_channel(QStringLiteral("tindrel/kwai_share"), std::move(host))
{ }

QCoro::Task<QString> TindrelKwaiShare::availability(QString appId, QString universalLink) const
{
    return callForText(
        m_channel, availabilityMethod,
        { { QStringLiteral("appId"), appId }, { QStringLiteral("universalLink"), universalLink } });
}

QCoro::Task<QString> TindrelKwaiShare::share(QString appId, QString universalLink,
                                             QByteArray png) const
{
    // Unlike the WeChat and Douyin calls, this one names no scene, so the caller can't choose a
    // target through it.
    return callForText(m_channel, shareMethod,
                       { { QStringLiteral("appId"), appId },
                         { QStringLiteral("universalLink"), universalLink },
                         { QStringLiteral("png"), png },
                         { QStringLiteral("privacyConsent"), true } },
                       shareTimeout);
}

ZuvoXiaohongshuShare::ZuvoXiaohongshuShare(std::shared_ptr<MethodChannelHost> host)
    : m_channel(QStringLiteral("zuvo/xiaohongshu_share"), std::move(host))
{ }

QCoro::Task<QString> ZuvoXiaohongshuShare::share(QString appId, QString universalLink,
                                                 QByteArray png, QString title, QString text) const
{
    // The only share call here that sends words, title and text, next to the image.
    return callForText(m_channel, shareMethod,
                       { { QStringLiteral("appId"), appId },
                         { QStringLiteral("universalLink"), universalLink },
                         { QStringLiteral("png"), png },
                         { QStringLiteral("title"), title },
                         { QStringLiteral("text"), text },
                         { QStringLiteral("privacyConsent"), true } },
                       shareTimeout);
}

} // namespace zuvo
