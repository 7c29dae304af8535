/*
 * Checks three plain functions of the discovery area and the merging of search hits, without a
 * server or an event loop. One shared table of card settings feeds the slot and field tests, so
 * changing an entry there can move expected positions in both. The remaining tests build their own
 * input: HTTP errors turned into join failure texts, strings checked as join targets, and message
 * lists merged by the time in their ids.
 */
#include "core/api/http_error.h"
#include "features/discovery/discovery_cards.h"
#include "features/search/global_search_merge.h"

#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::discovery;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The part before the hyphen is the slot, so officialx belongs to none. Of the official entries, 1
// has a number as title, 3 an empty one and 4 a space id with slashes, which leaves 10 and 2. The
// cover entry has neither a title nor a creator name, so it is read by its key and never listed as
// a card.
const json::object cards {
    { "official-2", { { "title", "二号" }, { "space_id", "S2" } } },
    { "official-10", { { "title", "十号" } } },
    { "official-1", { { "title", 42 } } }, // a number is no name
    { "official-3", { { "title", "" } } },
    { "official-4", { { "title", "路径" }, { "space_id", "../users" } } },
    { "officialx", { { "title", "无连字符" } } },
    { "ecosystem-1", { { "creator_name", "主播甲" }, { "creator_avatar", "A1" } } },
    { "ecosystem-cover", { { "image", "https://admin.example/cover.png" } } },
    { "popular-1", { { "creator_name", "只有创作者名" } } },
    { "other-1", "not an object" },
};

QStringList keysOf(const QList<Card> &slotCards)
{
    QStringList keys;
    for (const Card &card : slotCards)
        keys << card.key;
    return keys;
}

StoatMessage messageWithId(const QString &id)
{
    StoatMessage::Fields fields;
    fields.id = id;
    fields.channelId = u"C"_s;
    return StoatMessage(std::move(fields));
}

} // namespace

class TestDiscoveryCards : public QObject
{
    Q_OBJECT

private slots:
    // Keys sort as text; cards without a text name, or with a space id that
    // is no single plain segment, are left out.
    void slotAssignment_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("keys");
        // As text "official-10" comes before "official-2", because the character 1 is less than 2.
        QTest::newRow("official") << u"official"_s
                                  << QStringList { u"official-10"_s, u"official-2"_s };
        QTest::newRow("ecosystem by creator name")
            << u"ecosystem"_s << QStringList { u"ecosystem-1"_s };
        // A creator name stands in for the title in the ecosystem slot but not here, so popular-1
        // has no usable name.
        QTest::newRow("creator name elsewhere") << u"popular"_s << QStringList();
        QTest::newRow("not an object") << u"other"_s << QStringList();
    }
    void slotAssignment()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, keys);
        QCOMPARE(keysOf(configuredCards(cards, slot)), keys);
    }

    void cardFields()
    {
        const QList<Card> official = configuredCards(cards, u"official"_s);
        // Index 1 is official-2, since official-10 sorts first.
        QCOMPARE(official.at(1).name, u"二号"_s);
        QCOMPARE(official.at(1).spaceId, u"S2"_s);
        QCOMPARE(official.at(0).spaceId, QString()); // listed, but cannot be entered
        QCOMPARE(cardValue(cards, u"ecosystem-cover"_s, "image"),
                 std::optional(u"https://admin.example/cover.png"_s));
        QCOMPARE(configuredCards(cards, u"ecosystem"_s).first().creatorAvatar, u"A1"_s);
    }

    void joinFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Status 0 marks the row without an HTTP response; the test body turns it into a
        // connection error.
        QTest::newRow("no answer") << 0 << QByteArray() << u"无法连接服务器，请重试"_s;
        QTest::newRow("banned") << 403 << QByteArray("{\"type\":\"Banned\"}")
                                << u"加入空间失败（HTTP 403，Banned）"_s;
        // A type with a space is dropped and the status alone is shown, as is one of 41 letters.
        QTest::newRow("type with a space")
            << 403 << QByteArray("{\"type\":\"Not Allowed\"}") << u"加入空间失败（HTTP 403）"_s;
        QTest::newRow("type too long")
            << 404 << QByteArray("{\"type\":\"") + QByteArray(41, 'A') + "\"}"
            << u"加入空间失败（HTTP 404）"_s;
    }
    void joinFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        std::optional<HttpResponse> response;
        // The response stays unset for status 0. Parsing that row's empty body would throw,
        // because empty text is not valid JSON.
        if (status) {
            response.emplace();
            response->statusCode = status;
            response->data = json::parse(body.toStdString());
        }
        const HttpError error(status ? HttpErrorKind::badResponse : HttpErrorKind::connectionError,
                              "POST", u"/invites/X"_s, QUrl(), response);
        QCOMPARE(joinFailureText(std::make_exception_ptr(error)), text);
        // An exception that is no HttpError gets the general text, whatever the row.
        QCOMPARE(joinFailureText(std::make_exception_ptr(std::runtime_error("x"))),
                 u"该空间暂不可访问"_s);
    }

    void joinTargets()
    {
        QVERIFY(isJoinTarget(u"ZUVODEMO"_s));
        // 64 characters is the longest accepted target; 65 is refused.
        QVERIFY(isJoinTarget(QString(64, u'a')));
        QVERIFY(!isJoinTarget(QString(65, u'a')));
        QVERIFY(!isJoinTarget(u"a/b"_s));
        QVERIFY(!isJoinTarget(QString()));
    }

    // Newest first by the time in the id; ids without a time come last.
    void mergeOrder()
    {
        // The ids differ in their fifth character, inside the ten that hold a ULID's time, so 9,
        // 8, 7 is newest to oldest. The empty list must add nothing and break nothing.
        const QList<StoatMessage> merged = mergeNewestFirst({
            { messageWithId(u"01HQ8Z3K5V0000000000000001"_s), messageWithId(u"bad"_s) },
            { messageWithId(u"01HQ9Z3K5V0000000000000002"_s) },
            {},
            { messageWithId(u"01HQ7Z3K5V0000000000000003"_s) },
        });
        QStringList ids;
        for (const StoatMessage &message : merged)
            ids << message.id();
        QCOMPARE(ids,
                 (QStringList { u"01HQ9Z3K5V0000000000000002"_s, u"01HQ8Z3K5V0000000000000001"_s,
                                u"01HQ7Z3K5V0000000000000003"_s, u"bad"_s }));
    }
};

// The functions under test need no window, so a core application is enough. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDiscoveryCards)
#include "tst_discovery_cards.moc"
