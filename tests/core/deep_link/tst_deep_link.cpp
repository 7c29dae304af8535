/*
 * Pins down which addresses become an intent, which parameters and channel id the intent carries,
 * and which command-line argument counts as a launch link. Most tests are tables whose rows feed
 * parseDeepLink together with the one web host it should accept. A refused link is an empty
 * optional, so the tests check for presence before they look inside. A link can be accepted and
 * still yield no channel id, which is why the id has a table of its own.
 */
#include "core/deep_link/deep_intent.h"
#include "core/deep_link/deep_link_service.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;
using Kind = DeepIntent::Kind;

// Lets the optional travel through QVariant, which the test table uses to hold its columns and
// QFETCH to read them.
Q_DECLARE_METATYPE(std::optional<DeepIntent::Kind>)

namespace {

const QString host = QStringLiteral("chat.zuvonelu.cn");
// 43 characters of the request-id alphabet.
const QString requestId = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE");

} // namespace

class TestDeepLink : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<Kind>>("kind");
        const std::optional<Kind> none;
        const QString web = u"https://"_s + host;

        QTest::newRow("add friend") << u"zuvo://friends/add"_s << std::optional(Kind::addFriend);
        QTest::newRow("chat") << u"zuvo://chat?roomId=R1"_s << std::optional(Kind::openChat);
        QTest::newRow("channel") << u"zuvo://channel?channelId=C1"_s
                                 << std::optional(Kind::openChannel);
        QTest::newRow("wallet") << u"zuvo://wallet"_s << std::optional(Kind::wallet);
        QTest::newRow("miniapp") << u"zuvo://miniapp"_s << std::optional(Kind::openMiniapp);
        // The request id is well formed, so the refusal comes from the scheme and route: the same
        // id is accepted over https on the web host.
        QTest::newRow("authorize over zuvo")
            << u"zuvo://auth/authorize?request_id="_s + requestId << none;
        QTest::newRow("webapp") << web + u"/webapp/?request_id="_s + requestId
                                << std::optional(Kind::connectedLogin);
        // This row and the next two surround the accepted form: 42 characters is one too few, 44
        // is one too many, and 42 plus a dot has the right length but a character outside the
        // alphabet.
        QTest::newRow("webapp, 42") << web + u"/webapp/?request_id="_s + requestId.left(42) << none;
        QTest::newRow("webapp, 44") << web + u"/webapp/?request_id="_s + requestId + u"F"_s << none;
        QTest::newRow("webapp, dot")
            << web + u"/webapp/?request_id="_s + requestId.left(42) + u"."_s << none;
        // The slash before the query is part of the route here, whereas "/app/chat/" below is
        // refused for having one.
        QTest::newRow("webapp without slash") << web + u"/webapp?request_id="_s + requestId << none;
        QTest::newRow("app authorize") << web + u"/app/auth/authorize?request_id="_s + requestId
                                       << std::optional(Kind::connectedLogin);
        QTest::newRow("app chat") << web + u"/app/chat?roomId=R"_s << std::optional(Kind::openChat);
        QTest::newRow("app alone") << web + u"/app"_s << none;
        // The slash after "/app" is optional when a route follows, so this gives the same kind as
        // "/app/chat"; "/app" with no route gives none.
        QTest::newRow("appchat") << web + u"/appchat"_s << std::optional(Kind::openChat);
        QTest::newRow("trailing slash") << web + u"/app/chat/"_s << none;
        // Routes are compared with case: "friends/add" matches and "friends/Add" does not.
        QTest::newRow("route case") << u"zuvo://friends/Add"_s << none;
        QTest::newRow("http") << u"http://"_s + host + u"/app/chat"_s << none;
        QTest::newRow("other host") << u"https://example.org/app/chat"_s << none;
        QTest::newRow("not an address") << u"::: not a link"_s << none;
        QTest::newRow("empty") << u""_s << none;
    }
    void kinds()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<Kind>, kind);
        const std::optional<DeepIntent> intent = parseDeepLink(link, host);
        // Comes first because a mismatch ends the test here, so intent is known to hold a value
        // when it is dereferenced below.
        QCOMPARE(intent.has_value(), kind.has_value());
        if (kind)
            QCOMPARE(intent->kind, *kind);
    }

    void parametersAreDecoded()
    {
        // Covers an escaped space, where "R%201" becomes "R 1", and a key without an equals sign.
        const auto intent = parseDeepLink(u"zuvo://chat?roomId=R%201&flag"_s, host);
        QVERIFY(intent);
        QCOMPARE(intent->params.value(u"roomId"_s), u"R 1"_s);
        // Presence is checked on its own, since value() also returns an empty string for a key
        // that is missing.
        QVERIFY(intent->params.contains(u"flag"_s));
        QCOMPARE(intent->params.value(u"flag"_s), QString());
    }

    // "roomId" wins over "channelId"; an id of another form names nothing,
    // so it never reaches a request path or the selection.
    void channelId_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("channelId");
        QTest::newRow("room") << u"zuvo://chat?roomId=R1&channelId=C1"_s << u"R1"_s;
        QTest::newRow("channel") << u"zuvo://channel?channelId=C1"_s << u"C1"_s;
        QTest::newRow("neither") << u"zuvo://chat"_s << u""_s;
        // "%2F" decodes to a slash, so the id would read "../users". The link as a whole is still
        // accepted, as the check on intent below demands; only its id is dropped.
        QTest::newRow("path") << u"zuvo://chat?roomId=..%2Fusers"_s << u""_s;
        // 65 characters is over the permitted length, although every one of them is an ordinary
        // letter.
        QTest::newRow("too long") << u"zuvo://chat?roomId="_s + QString(65, u'A') << u""_s;
    }
    void channelId()
    {
        QFETCH(QString, link);
        QFETCH(QString, channelId);
        const auto intent = parseDeepLink(link, host);
        QVERIFY(intent);
        QCOMPARE(intent->channelId(), channelId);
    }

    void launchLinkFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("none") << QStringList() << u""_s;
        // Arguments that are not links are passed over, so an option may stand before the address.
        QTest::newRow("zuvo") << QStringList { u"--verbose"_s, u"zuvo://wallet"_s }
                              << u"zuvo://wallet"_s;
        QTest::newRow("https") << QStringList { u"https://"_s + host + u"/app/chat?roomId=R"_s }
                               << u"https://"_s + host + u"/app/chat?roomId=R"_s;
        // Both arguments would qualify on their own, so the row fixes that order decides and later
        // links are ignored.
        QTest::newRow("first of two")
            << QStringList { u"zuvo://wallet"_s, u"zuvo://miniapp"_s } << u"zuvo://wallet"_s;
        // A well-formed address is not enough: its scheme must be one the application handles.
        QTest::newRow("file") << QStringList { u"file:///etc/passwd"_s } << u""_s;
    }
    void launchLinkFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        const std::optional<QUrl> found = DeepLinkService::linkFromArguments(arguments);
        // An empty expected link stands for "nothing found", which spares the table a separate
        // column for it.
        QCOMPARE(found.has_value(), !link.isEmpty());
        if (found)
            QCOMPARE(found->toString(), link);
    }
};

QTEST_GUILESS_MAIN(TestDeepLink)
#include "tst_deep_link.moc"
