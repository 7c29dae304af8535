/*
 * Tests how a share request travels from SocialShareService through a channel's adapter to the
 * native bridge, and how the bridge's answer comes back as an availability or an outcome.
 * RecordingChannelHost stands in for the bridges: a test registers answers by channel and method,
 * runs the service or one adapter, then reads host->calls to see what was sent. Answers have to be
 * registered before the call that needs them. The tests use a host of their own where they need
 * one, so no calls or answers carry over between them. Refusals are checked by exception type and,
 * in several tests, by exact message, because the two kinds of error mean different things:
 * ShareArgumentError for bad material, ShareStateError for a channel that cannot be used.
 */
#include "await_task.h"
#include "features/share/douyin_share_adapter.h"
#include "features/share/kwai_share_adapter.h"
#include "features/share/social_share_service.h"
#include "features/share/wechat_share_adapter.h"
#include "features/share/xiaohongshu_share_adapter.h"
#include "recording_channel_host.h"

#include <QTest>

// The data tables below store both enums in QTest columns, and QFETCH reads them back by metatype.
Q_DECLARE_METATYPE(zuvo::SocialChannel)
Q_DECLARE_METATYPE(zuvo::ShareAvailability)

using namespace std::chrono_literals;
using zuvo::DouyinShareAdapter;
using zuvo::KwaiShareAdapter;
using zuvo::ShareArgumentError;
using zuvo::ShareAvailability;
using zuvo::ShareStateError;
using zuvo::SocialChannel;
using zuvo::SocialShareConfig;
using zuvo::SocialShareContent;
using zuvo::SocialShareOutcome;
using zuvo::SocialShareService;
using zuvo::WechatShareAdapter;
using zuvo::WechatShareScene;
using zuvo::XiaohongshuShareAdapter;
using zuvo::testing::awaitTask;
using zuvo::testing::failureOf;
using zuvo::testing::RecordingChannelHost;

namespace {

// Well formed: "wx" followed by 16 hex digits. unusableAnswersArePending breaks this pattern in
// one place at a time.
const QString wechatId = QStringLiteral("wx0123456789abcdef");
const QString kwaiId = QStringLiteral("ks123456789012345678");
const QString universalLink = QStringLiteral("https://chat.example.cn/app/");
// Answers and recorded calls are matched by these strings, so they have to equal the channel names
// the adapters call; otherwise a registered answer is simply not found.
const QString wechatChannel = QStringLiteral("tindrel/wechat_share");
const QString kwaiChannel = QStringLiteral("tindrel/kwai_share");
const QString douyinChannel = QStringLiteral("tindrel/douyin_share");

// Gives exactly size bytes: the 8-byte PNG signature, then 'x' as filler. It is no decodable
// picture, only enough for checks of length and signature. Below 8 the signature itself is cut, so
// pngOf(7) holds its first seven bytes.
QByteArray pngOf(qsizetype size)
{
    // The length is given because the array is built from raw bytes; 8 leaves out the literal's
    // terminating zero.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'x');
    return bytes;
}

// Valid by default in every field the service checks, so a test that changes one argument knows
// what caused the refusal. The scene is left at its default.
SocialShareContent content(QString link = QStringLiteral("https://chat.example.cn/"),
                           QByteArray png = pngOf(64))
{
    return SocialShareContent { .title = QStringLiteral("ZUVONelu"),
                                .text = QStringLiteral("ZUVONelu\n摘要\nhttps://chat.example.cn/"),
                                .link = std::move(link),
                                .png = std::move(png) };
}

SocialShareConfig config()
{
    // Starts from the built-in values and replaces three ids; whatever is not set here, such as
    // douyinClientKey, stays as built in.
    SocialShareConfig config = SocialShareConfig::builtIn();
    config.wechatAppId = wechatId;
    config.kuaishouAppId = kwaiId;
    config.xiaohongshuAppId = QStringLiteral("xhs-app");
    return config;
}

// A service whose bridges answer through host.
std::shared_ptr<SocialShareService> openService(std::shared_ptr<RecordingChannelHost> host,
                                                std::chrono::milliseconds limit = 3s)
{
    // The same ids go to the service and to its adapters, so the two cannot disagree about what is
    // configured. All four adapters share one host, which puts their calls into a single list in
    // order of time. Bilibili and workbuddy get no adapter.
    const SocialShareConfig ids = config();
    return std::make_shared<SocialShareService>(
        ids,
        SocialShareService::Adapters {
            { SocialChannel::wechat,
              std::make_shared<WechatShareAdapter>(ids.wechatAppId, universalLink, host) },
            { SocialChannel::douyin,
              std::make_shared<DouyinShareAdapter>(ids.douyinClientKey, host) },
            { SocialChannel::kuaishou,
              std::make_shared<KwaiShareAdapter>(ids.kuaishouAppId, universalLink, host) },
            { SocialChannel::xiaohongshu,
              std::make_shared<XiaohongshuShareAdapter>(ids.xiaohongshuAppId, universalLink,
                                                        host) },
        },
        limit);
}

} // namespace

class TestSocialShareService : public QObject
{
    Q_OBJECT

private slots:
    // The rows separate two reasons for being unavailable: integrationPending where the connection
    // to the other app is absent, notConfigured where the channel lacks its setup. Bilibili shows
    // that a channel without an adapter is still answered instead of failing.
    void desktopAvailability_data()
    {
        QTest::addColumn<SocialChannel>("channel");
        QTest::addColumn<ShareAvailability>("expected");
        QTest::newRow("wechat") << SocialChannel::wechat << ShareAvailability::integrationPending;
        QTest::newRow("douyin") << SocialChannel::douyin << ShareAvailability::integrationPending;
        QTest::newRow("kuaishou") << SocialChannel::kuaishou
                                  << ShareAvailability::integrationPending;
        QTest::newRow("bilibili, no adapter")
            << SocialChannel::bilibili << ShareAvailability::integrationPending;
        QTest::newRow("xiaohongshu, no id")
            << SocialChannel::xiaohongshu << ShareAvailability::notConfigured;
        QTest::newRow("workbuddy") << SocialChannel::workbuddy << ShareAvailability::notConfigured;
    }

    // This build has no native half: the channels are closed and every
    // target answers at once.
    void desktopAvailability()
    {
        QFETCH(SocialChannel, channel);
        QFETCH(ShareAvailability, expected);
        // Precondition for the expected values: with a platform host present the adapters would
        // ask real bridges and the table would no longer hold.
        QVERIFY(!zuvo::MethodChannelHost::platform());
        QCOMPARE(awaitTask(SocialShareService::builtIn()->availability(channel)), expected);
        // The content is valid, so the refusal comes from the state of the channel. It is a
        // ShareStateError for pending and unconfigured channels alike.
        QVERIFY(
            failureOf<ShareStateError>(SocialShareService::builtIn()->share(channel, content())));
    }

    // With a native half the bridges are asked, arguments in their order.
    void bridgesAnswerAvailability()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        // The three channels get three different answers, so an answer taken from the wrong
        // channel shows up in the comparisons below.
        host->answer(wechatChannel, QStringLiteral("availability"),
                     QStringLiteral("notConfigured"));
        host->answer(kwaiChannel, QStringLiteral("availability"), QStringLiteral("notInstalled"));
        host->answer(douyinChannel, QStringLiteral("availability"), QStringLiteral("ready"));
        const auto service = openService(host);
        QCOMPARE(awaitTask(service->availability(SocialChannel::wechat)),
                 ShareAvailability::notConfigured);
        QCOMPARE(awaitTask(service->availability(SocialChannel::kuaishou)),
                 ShareAvailability::notInstalled);
        QCOMPARE(awaitTask(service->availability(SocialChannel::douyin)), ShareAvailability::ready);
        // Three queries, three calls: each query reaches its bridge exactly once.
        QCOMPARE(host->calls.size(), 3);
        QCOMPARE(host->calls[0].channel, wechatChannel);
        // The names are compared as a list, so a changed order fails as well as a missing name.
        QCOMPARE(host->calls[0].argumentNames(),
                 (QStringList { QStringLiteral("appId"), QStringLiteral("universalLink") }));
        QCOMPARE(host->calls[0].argument(QStringLiteral("appId")), QVariant(wechatId));
        // Douyin's query carries no arguments, unlike WeChat's, which sends its id and link.
        QCOMPARE(host->calls[2].arguments, zuvo::MethodArguments());
    }

    // A malformed WeChat id is a missing integration, not a missing id, and
    // the bridge is not asked; bridge failures count the same.
    void unusableAnswersArePending()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        // One fault for each id: the wrong prefix "wy", 15 digits instead of 16, and a final "g",
        // which is no hex digit.
        for (const QString &id :
             { QStringLiteral("wy0123456789abcdef"), QStringLiteral("wx0123456789abcde"),
               QStringLiteral("wx0123456789abcdeg") }) {
            WechatShareAdapter adapter(id, universalLink, host);
            QCOMPARE(awaitTask(adapter.availability()), ShareAvailability::integrationPending);
        }
        // Has to come before the service below, which uses the same host and adds calls to it.
        QVERIFY(host->calls.isEmpty());

        const auto service = openService(host);
        // Errors are keyed by channel, one space and method, so the leading space in the literal
        // matters.
        host->platformErrors.insert(douyinChannel + QStringLiteral(" availability"),
                                    QStringLiteral("E"));
        QCOMPARE(awaitTask(service->availability(SocialChannel::douyin)),
                 ShareAvailability::integrationPending);
        // No handler at all.
        QCOMPARE(awaitTask(service->availability(SocialChannel::kuaishou)),
                 ShareAvailability::integrationPending);
        // An answer that names no known availability is not passed on or raised as an error; it
        // falls back to pending.
        host->answer(wechatChannel, QStringLiteral("availability"), QStringLiteral("maybe"));
        QCOMPARE(awaitTask(service->availability(SocialChannel::wechat)),
                 ShareAvailability::integrationPending);
    }

    // A bridge that does not answer within the limit counts as pending.
    void slowBridgeIsPending()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        // Calls are still recorded but stay unanswered, so only the time limit can end the wait.
        host->holdAnswers = true;
        // 30 ms replaces the default of 3 s to keep the test short.
        const auto service = openService(host, 30ms);
        QCOMPARE(awaitTask(service->availability(SocialChannel::wechat)),
                 ShareAvailability::integrationPending);
        // The bridge was really asked, so pending comes from the limit and not from a check made
        // beforehand. One call also means no retry after the timeout.
        QCOMPARE(host->calls.size(), 1);
    }

    void unusableContentRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("png");
        QTest::newRow("http") << QStringLiteral("http://chat.example.cn/") << pngOf(64);
        QTest::newRow("no host") << QStringLiteral("https:///x") << pngOf(64);
        QTest::newRow("empty picture")
            << QStringLiteral("https://chat.example.cn/") << QByteArray();
    }

    // Refused before any adapter hands anything over.
    void unusableContentRefused()
    {
        QFETCH(QString, link);
        QFETCH(QByteArray, png);
        auto host = std::make_shared<RecordingChannelHost>();
        // The channel is ready, so readiness cannot be the reason for the refusal.
        host->answer(wechatChannel, QStringLiteral("availability"), QStringLiteral("ready"));
        const auto service = openService(host);
        const auto error = failureOf<ShareArgumentError>(
            service->share(SocialChannel::wechat, content(link, png)));
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("分享素材无效"));
        // An availability query may or may not have been made; what must not appear is shareImage.
        for (const auto &call : host->calls)
            QCOMPARE(call.method, QStringLiteral("availability"));
    }

    // A channel whose app is not installed is refused with ShareStateError although the content is
    // fine. The message names the channel but not the bridge's exact answer.
    void notReadyRefused()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        host->answer(kwaiChannel, QStringLiteral("availability"), QStringLiteral("notInstalled"));
        const auto error = failureOf<ShareStateError>(
            openService(host)->share(SocialChannel::kuaishou, content()));
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("快手尚未接通"));
    }

    // The hand-over sends picture and scene; the bridge's answer is the
    // outcome, and a failing bridge gives failed.
    void handOver()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        host->answer(wechatChannel, QStringLiteral("availability"), QStringLiteral("ready"));
        host->answer(wechatChannel, QStringLiteral("shareImage"), QStringLiteral("handedOff"));
        const auto service = openService(host);
        SocialShareContent moments = content();
        // Differs from the default, so the check on the scene argument proves that the chosen
        // value is sent.
        moments.wechatScene = WechatShareScene::timeline;
        QCOMPARE(awaitTask(service->share(SocialChannel::wechat, moments)),
                 SocialShareOutcome::handedOff);
        // A reference into the host's list, read only until the next share: further calls append
        // to that list and may move its elements. The hand-over is the last entry because
        // availability is asked first.
        const auto &call = host->calls.last();
        QCOMPARE(call.method, QStringLiteral("shareImage"));
        QCOMPARE(call.argumentNames(),
                 (QStringList { QStringLiteral("appId"), QStringLiteral("universalLink"),
                                QStringLiteral("png"), QStringLiteral("scene"),
                                QStringLiteral("privacyConsent") }));
        QCOMPARE(call.argument(QStringLiteral("scene")), QVariant(QStringLiteral("timeline")));
        QCOMPARE(call.argument(QStringLiteral("png")), QVariant(moments.png));
        // content() sets no consent; the flag is part of what the hand-over sends.
        QCOMPARE(call.argument(QStringLiteral("privacyConsent")), QVariant(true));

        // Registering the same channel and method again replaces the earlier answer, so one
        // service can be taken through several outcomes.
        host->answer(wechatChannel, QStringLiteral("shareImage"), QStringLiteral("cancelled"));
        QCOMPARE(awaitTask(service->share(SocialChannel::wechat, content())),
                 SocialShareOutcome::cancelled);
        // An unknown outcome word counts as failed, just as an unknown availability word counts as
        // pending.
        host->answer(wechatChannel, QStringLiteral("shareImage"), QStringLiteral("oops"));
        QCOMPARE(awaitTask(service->share(SocialChannel::wechat, content())),
                 SocialShareOutcome::failed);

        // Douyin passes its bridge's failure on; the service answers failed.
        host->answer(douyinChannel, QStringLiteral("availability"), QStringLiteral("ready"));
        // Availability has to stay ready here; otherwise the service would refuse with
        // ShareStateError before shareImage is reached.
        host->platformErrors.insert(douyinChannel + QStringLiteral(" shareImage"),
                                    QStringLiteral("E"));
        QCOMPARE(awaitTask(service->share(SocialChannel::douyin, content())),
                 SocialShareOutcome::failed);
        // The order belongs to the channel: Douyin sends picture and scene first and a clientKey,
        // where WeChat starts with appId and universalLink.
        QCOMPARE(host->calls.last().argumentNames(),
                 (QStringList { QStringLiteral("png"), QStringLiteral("scene"),
                                QStringLiteral("clientKey"), QStringLiteral("privacyConsent") }));
        QCOMPARE(host->calls.last().argument(QStringLiteral("scene")),
                 QVariant(QStringLiteral("contacts")));
    }

    // Both length limits are inclusive: 8 bytes and 8 MiB (8388608 bytes) pass, 7 and 8388609 do
    // not. The 7-byte row has a cut signature yet expects the length message, so length has to be
    // judged before format.
    void pictureChecks_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QString>("kwaiError"); // empty: accepted
        QByteArray jpeg = pngOf(64);
        // Four bytes replace four, so the length stays at 64 and only the signature is wrong.
        jpeg.replace(0, 4, "\xFF\xD8\xFF\xE0");
        QTest::newRow("8 bytes") << pngOf(8) << QString();
        QTest::newRow("8 MiB") << pngOf(8 * 1024 * 1024) << QString();
        QTest::newRow("7 bytes") << pngOf(7) << QStringLiteral("图片无效");
        QTest::newRow("8 MiB + 1") << pngOf(8 * 1024 * 1024 + 1) << QStringLiteral("图片无效");
        QTest::newRow("jpeg") << jpeg << QStringLiteral("PNG格式无效");
    }

    void pictureChecks()
    {
        QFETCH(QByteArray, png);
        QFETCH(QString, kwaiError);
        auto host = std::make_shared<RecordingChannelHost>();
        host->answer(kwaiChannel, QStringLiteral("availability"), QStringLiteral("ready"));
        host->answer(kwaiChannel, QStringLiteral("shareImage"), QStringLiteral("handedOff"));
        // The adapter is called directly, without the service, so its own picture checks are what
        // is tested. The link is left empty and does not stop the accepted rows.
        KwaiShareAdapter adapter(kwaiId, universalLink, host);
        const auto error = failureOf<ShareArgumentError>(adapter.share(content({}, png)));
        // Accepted rows yield no error, which becomes an empty string and so equals the empty
        // kwaiError.
        QCOMPARE(error ? QString::fromUtf8(error->what()) : QString(), kwaiError);
        // Compares two booleans: the last call is shareImage exactly in the accepted rows. In
        // refused rows last() still needs an entry, so this relies on availability being asked
        // before the picture is checked.
        QCOMPARE(host->calls.last().method == u"shareImage", kwaiError.isEmpty());
    }

    // Xiaohongshu takes at most 20 characters of title and 1000 of text,
    // counted as code points.
    void xiaohongshuCutsTitle()
    {
        auto host = std::make_shared<RecordingChannelHost>();
        // Only shareImage is answered, so the adapter's own share has to succeed without an answer
        // to an availability query.
        host->answer(QStringLiteral("zuvo/xiaohongshu_share"), QStringLiteral("shareImage"),
                     QStringLiteral("handedOff"));
        XiaohongshuShareAdapter adapter(QStringLiteral("xhs-app"), universalLink, host);
        SocialShareContent note = content();
        // 24 code points but 25 UTF-16 units, since the emoji takes two. The cut keeps 10
        // characters, the emoji and 9 more, which is 20 code points or 21 units; counting units
        // would lose the last 十.
        note.title = QStringLiteral("一二三四五六七八九十😀二三四五六七八九十二三四五");
        // This character is a single UTF-16 unit, so size() below equals the number of code
        // points: 1200 cut to 1000.
        note.text = QString(1200, u'字');
        QCOMPARE(awaitTask(adapter.share(note)), SocialShareOutcome::handedOff);
        QCOMPARE(host->calls.last().argument(QStringLiteral("title")),
                 QVariant(QStringLiteral("一二三四五六七八九十😀二三四五六七八九十")));
        QCOMPARE(host->calls.last().argument(QStringLiteral("text")).toString().size(), 1000);

        XiaohongshuShareAdapter unconfigured(QString(), universalLink, host);
        QCOMPARE(awaitTask(unconfigured.availability()), ShareAvailability::notConfigured);
        // Reporting notConfigured is not enough: share throws as well, for callers that did not
        // ask for availability first.
        const auto error = failureOf<ShareStateError>(unconfigured.share(note));
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("小红书分享暂不可用"));
    }

    // The constructor compares each adapter's channel with the key it is stored under, so a mix-up
    // fails at construction and not when a user shares to the wrong app.
    void adapterUnderWrongKey()
    {
        try {
            SocialShareService(
                config(),
                { { SocialChannel::kuaishou,
                    std::make_shared<WechatShareAdapter>(wechatId, universalLink) } });
            // Reached only if the constructor did not throw.
            QFAIL("accepted");
        } catch (const std::invalid_argument &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("分享适配器与渠道不匹配"));
        }
    }
};

// No windows are involved, so a core application is enough. The generated moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSocialShareService)
#include "tst_social_share_service.moc"
