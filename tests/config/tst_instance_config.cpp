/*
 * Checks how a typed or stored host text becomes an InstanceConfig and which addresses are derived
 * from it. The parse and fromStored tests are table-driven: a data function lists inputs with
 * expected hosts, and the body compares one row at a time. init() clears the overriding
 * environment variables before each row, so results rest on built-in settings unless a test sets
 * the variables itself.
 */
#include "config/built_in_settings.h"
#include "config/developer_overrides.h"
#include "config/instance_config.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::InstanceConfig;

namespace {
// Stands in the tables for the default host. Data functions run before init(), so the real value
// is looked up only in the test body, once the environment is cleared.
const QString defaultHostMark = u"<default>"_s;
}

class TestInstanceConfig : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The development override must not leak in from the shell.
        qunsetenv("ZUVO_HOST");
        qunsetenv("ZUVO_PINNED_SHA256");
    }

    void parse_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("host");
        QTest::newRow("spaces, scheme, path")
            << u"  https://chat.example.com/app/x \t"_s << u"chat.example.com"_s;
        QTest::newRow("http scheme") << u"http://chat.example.com"_s << u"chat.example.com"_s;
        QTest::newRow("upper-case scheme")
            << u"HTTPS://chat.example.com"_s << u"chat.example.com"_s;
        QTest::newRow("mixed-case scheme")
            << u"Http://chat.example.com/"_s << u"chat.example.com"_s;
        QTest::newRow("only one scheme removed") << u"https://https://x"_s << u"https:"_s;
        QTest::newRow("port and trailing slash")
            << u"chat.example.com:8443/"_s << u"chat.example.com:8443"_s;
        QTest::newRow("letter case kept") << u"Chat.Example.COM"_s << u"Chat.Example.COM"_s;
        // Only http and https count as schemes here, so the cut at the first slash leaves "ftp:".
        QTest::newRow("other scheme kept") << u"ftp://x.org/y"_s << u"ftp:"_s;
        QTest::newRow("empty") << QString() << defaultHostMark;
        QTest::newRow("blank") << u"   "_s << defaultHostMark;
        // Nothing is left once the scheme is gone, which counts the same as empty input.
        QTest::newRow("scheme alone") << u"https://"_s << defaultHostMark;
        QTest::newRow("upper-case scheme alone") << u" HTTPS:// "_s << defaultHostMark;
        QTest::newRow("path only") << u"/api"_s << defaultHostMark;
    }

    void parse()
    {
        QFETCH(QString, input);
        QFETCH(QString, host);
        if (host == defaultHostMark)
            host = zuvo::settings::defaultHost();
        QCOMPARE(InstanceConfig::parse(input).host(), host);
    }

    void fromStored_data()
    {
        const QString retired = zuvo::settings::retiredHost;
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("host");
        QTest::newRow("plain host") << u"chat.example.com"_s << u"chat.example.com"_s;
        QTest::newRow("host with scheme")
            << u"https://chat.example.com/"_s << u"chat.example.com"_s;
        QTest::newRow("retired") << retired << defaultHostMark;
        QTest::newRow("retired, upper case") << retired.toUpper() << defaultHostMark;
        // Scheme and path are removed before the comparison with the retired host, so this form is
        // recognised too.
        QTest::newRow("retired with scheme")
            << u"https://"_s + retired + u"/api"_s << defaultHostMark;
        // The port takes part in the comparison, so the same name with a port is kept as it
        // stands.
        QTest::newRow("retired with port is another host")
            << retired + u":8443"_s << retired + u":8443"_s;
        QTest::newRow("empty") << QString() << defaultHostMark;
    }

    void fromStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, host);
        if (host == defaultHostMark)
            host = zuvo::settings::defaultHost();
        QCOMPARE(InstanceConfig::fromStored(stored).host(), host);
    }

    // The port is carried into each address. The admin address puts "admin." in front of the host
    // and keeps the port behind it.
    void derivedAddresses()
    {
        const InstanceConfig config(u"chat.example.com:8443"_s);
        QCOMPARE(config.wsUrl(), u"wss://chat.example.com:8443/ws"_s);
        QCOMPARE(config.autumnBase(), u"https://chat.example.com:8443/autumn"_s);
        QCOMPARE(config.januaryBase(), u"https://chat.example.com:8443/january"_s);
        QCOMPARE(config.zuvoBase(), u"https://chat.example.com:8443/zuvo"_s);
        QCOMPARE(config.adminApiBase(), u"https://admin.chat.example.com:8443/api/v1"_s);
        QCOMPARE(config.fileUrl(u"avatars"_s, u"01HZX3K9QJ7"_s),
                 u"https://chat.example.com:8443/autumn/avatars/01HZX3K9QJ7"_s);
    }

    void fileIdStaysOneSegment()
    {
        const InstanceConfig config(u"h"_s);
        // The slash becomes %2F, the question mark %3F and the hash %23, while the dots stay. The
        // id therefore cannot add a path segment, a query or a fragment.
        QCOMPARE(config.fileUrl(u"icons"_s, u"../x?y#z"_s),
                 u"https://h/autumn/icons/..%2Fx%3Fy%23z"_s);
    }

    // Hosts compare as plain text: letter case counts, and an explicit :443 differs from no port
    // although it is the https default.
    void equalityByExactHost()
    {
        QVERIFY(InstanceConfig(u"a.example.com"_s) == InstanceConfig(u"a.example.com"_s));
        QVERIFY(InstanceConfig(u"a.example.com"_s) != InstanceConfig(u"A.example.com"_s));
        QVERIFY(InstanceConfig(u"a.example.com"_s) != InstanceConfig(u"a.example.com:443"_s));
    }

    // The block runs only where overrides are compiled in, and shows that the pin is lower-cased.
    // It unsets the variables again, so that the last two checks see the built-in values in either
    // build.
    void developmentOverrides()
    {
        if (zuvo::developer_overrides::enabled()) {
            qputenv("ZUVO_HOST", "127.0.0.1:4443");
            qputenv("ZUVO_PINNED_SHA256", "ABCDEF");
            QCOMPARE(zuvo::settings::defaultHost(), u"127.0.0.1:4443"_s);
            QCOMPARE(InstanceConfig::parse(QString()).host(), u"127.0.0.1:4443"_s);
            QCOMPARE(zuvo::settings::pinnedCertificateSha256(), QByteArray("abcdef"));
            qunsetenv("ZUVO_HOST");
            qunsetenv("ZUVO_PINNED_SHA256");
        }
        QCOMPARE(zuvo::settings::defaultHost(), QString(zuvo::settings::builtInDefaultHost));
        QCOMPARE(zuvo::settings::pinnedCertificateSha256(),
                 QByteArray(zuvo::settings::builtInPinnedCertificateSha256.data()));
    }
};

QTEST_GUILESS_MAIN(TestInstanceConfig)
#include "tst_instance_config.moc"
