#include "config/built_in_settings.h"
#include "config/developer_overrides.h"
#include "config/instance_config.h"
#include "core/net/connect_overrides.h"
#include "core/voice/voice_engines.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace zuvo;

namespace {
#if defined(ZUVO_DEV_OVERRIDES) && !defined(ZUVO_EXPECT_USER_BUILD)
constexpr bool developmentBuild = true;
#else
constexpr bool developmentBuild = false;
#endif
} // namespace

// Built twice: as a development program, which the environment points at the
// stand-in server, and linked like the library users run, which must keep
// its built-in host, pin and engines whatever the environment says.
class TestDeveloperOverrides : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("ZUVO_HOST", " 127.0.0.1:4443 ");
        qputenv("ZUVO_PINNED_SHA256", "ABCDEF");
        qputenv("ZUVO_CONNECT_OVERRIDES", "chat.zuvonelu.cn=127.0.0.1");
        qputenv("ZUVO_AGORA_APP_ID", "0123456789ABCDEF0123456789ABCDEF");
        qputenv("ZUVO_WINDOW_WIDTH", "1300");
        qputenv("ZUVO_FAKE_VOICE", "1");
    }

    void linkedVariant() { QCOMPARE(developer_overrides::enabled(), developmentBuild); }

    void environmentFollowsTheBuild()
    {
        const bool dev = developmentBuild;
        QCOMPARE(settings::defaultHost(),
                 dev ? u"127.0.0.1:4443"_s : QString(settings::builtInDefaultHost));
        QCOMPARE(InstanceConfig::parse(QString()).host(), settings::defaultHost());
        QCOMPARE(settings::pinnedCertificateSha256(),
                 dev ? QByteArray("abcdef")
                     : QByteArray(settings::builtInPinnedCertificateSha256.data(),
                                  settings::builtInPinnedCertificateSha256.size()));
        QCOMPARE(connect_overrides::addressFor(u"chat.zuvonelu.cn"_s),
                 dev ? std::optional(u"127.0.0.1"_s) : std::nullopt);
        QCOMPARE(settings::agoraProjectId(),
                 dev ? u"0123456789abcdef0123456789abcdef"_s
                     : QString(settings::builtInAgoraProjectId));
        QCOMPARE(settings::initialWindowWidth(), dev ? 1300 : 1100);
        // The demo voice rooms exist only in development builds.
        const VoiceEngines engines = platformVoiceEngines();
        QCOMPARE(engines.createRoom() != nullptr, dev);
        QCOMPARE(bool(engines.createAgoraEngine), dev);
    }
};

QTEST_GUILESS_MAIN(TestDeveloperOverrides)
#include "tst_developer_overrides.moc"
