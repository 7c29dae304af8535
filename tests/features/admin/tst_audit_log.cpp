#include "admin_fixture.h"
#include "core/models/ulid.h"
#include "features/admin/audit_log_model.h"
#include "quick_test_utils.h"
#include "ulid_test_utils.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The optional is dereferenced unchecked, so the text must be a JSON object whose "action" is an
// object too. Rows meant to be rejected call fromJson directly instead.
AuditEntry entryOf(const char *row)
{
    return *AuditEntry::fromJson(json::parse(row).as_object());
}

// The list keeps row order, so a position found in it is also the model row.
QStringList typesOf(const AuditLogModel &model)
{
    QStringList types;
    for (int row = 0; row < model.rowCount(); ++row)
        types.append(model.index(row).data(AuditLogModel::TypeRole).toString());
    return types;
}

// Returns the values of a repeated key in the order sent, and an empty list when the key is
// absent.
QStringList queryValues(const StandinRequest &request, const QString &key)
{
    QStringList values;
    // Decoding fully lets a key such as "type[]" match even when its brackets were percent-encoded
    // in the request.
    for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        if (name == key)
            values.append(value);
    }
    return values;
}

} // namespace

// The audit log: texts of the entries, and paging, filters and stale
// answers against the demo world's log.
class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    // Rows hold raw JSON, so parsing is tested along with the wording. They cover the optional
    // fields both present and absent, since a missing field must still give a complete sentence.
    void entryTexts_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("target"); // "-" for none

        QTest::newRow("bulk delete without count")
            << uR"({"_id":"A","action":{"type":"MessageBulkDelete"}})"_s << u"批量删除消息"_s
            << u"批量删除了 0 条消息"_s << u"message"_s << u"-"_s;
        QTest::newRow("bulk delete with count")
            << uR"({"_id":"A","action":{"type":"MessageBulkDelete","count":12}})"_s
            << u"批量删除消息"_s << u"批量删除了 12 条消息"_s << u"message"_s << u"-"_s;
        // Here "U" in the action wins over "T" in the entry. The next row has the same shape
        // without a user and yields "T", so the two together fix the order of preference.
        QTest::newRow("kick names the action's user, not the entry's target")
            << uR"({"_id":"A","target":"T","action":{"type":"MemberKick","user":"U"}})"_s
            << u"踢出成员"_s << u"踢出了成员"_s << u"person_remove"_s << u"U"_s;
        QTest::newRow("ban without user falls back to the target")
            << uR"({"_id":"A","target":"T","action":{"type":"BanCreate"}})"_s << u"封禁成员"_s
            << u"封禁了成员"_s << u"gpp_bad"_s << u"T"_s;
        QTest::newRow("channel create quotes the name")
            << uR"({"_id":"A","target":"C","action":{"type":"ChannelCreate","name":"公告"}})"_s
            << u"创建频道"_s << u"创建了频道「公告」"_s << u"tag"_s << u"C"_s;
        QTest::newRow("role create without a name quotes nothing")
            << uR"({"_id":"A","action":{"type":"RoleCreate"}})"_s << u"创建角色"_s
            << u"创建了角色"_s << u"group"_s << u"-"_s;
        QTest::newRow("webhook")
            << uR"({"_id":"A","action":{"type":"WebhookDelete","name":"机器人"}})"_s
            << u"删除 Webhook"_s << u"删除了 Webhook「机器人」"_s << u"webhook"_s << u"-"_s;
        // A type without a known text is shown as it came, with a general icon, so a new kind of
        // entry still appears in the log.
        QTest::newRow("unknown type is its own label and description")
            << uR"({"_id":"A","action":{"type":"ServerTransfer"}})"_s << u"ServerTransfer"_s
            << u"ServerTransfer"_s << u"history"_s << u"-"_s;
    }
    void entryTexts()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(QString, description);
        QFETCH(QString, icon);
        QFETCH(QString, target);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while entryOf() parses it.
        const AuditEntry entry = entryOf(row.toUtf8().constData());
        QCOMPARE(auditTypeLabel(entry.type), label);
        QCOMPARE(auditDescription(entry), description);
        QCOMPARE(auditIcon(entry.type), icon);
        // An absent target becomes "-", which lets one string column express both cases.
        QCOMPARE(auditTarget(entry).value_or(u"-"_s), target);
    }

    void entriesWithoutActionAreDropped()
    {
        // A missing action and an action of the wrong JSON type are both refused with an empty
        // optional, not an exception.
        QVERIFY(!AuditEntry::fromJson(json::parse(R"({"_id":"A"})").as_object()));
        QVERIFY(!AuditEntry::fromJson(json::parse(R"({"_id":"A","action":1})").as_object()));
        // The number is pinned, so adding or removing a type in auditTypes() has to be matched
        // here.
        QCOMPARE(auditTypes().size(), 24);
    }

    void ulidTimes()
    {
        // The time is local because the formatted text is checked in local time: 09:05:30 on 7
        // March becomes "03-07 09:05", with the seconds dropped. The conversion itself is compared
        // in UTC.
        const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 30), Qt::LocalTime);
        const QString id = ulidAt(at);
        QCOMPARE(ulidToDate(id), std::optional(at.toUTC()));
        QCOMPARE(ulidToDate(id.toLower()), std::optional(at.toUTC()));
        QCOMPARE(formatAuditTime(*ulidToDate(id)), u"03-07 09:05"_s);
        QVERIFY(!ulidToDate(u"01U0000000AAAA"_s)); // "U" is not Crockford
        // Nine characters are one short of the ten that hold a ULID's time.
        QVERIFY(!ulidToDate(u"012345678"_s));
        // Upper-cased with Unicode rules, ten "ß" were twenty "S".
        QVERIFY(!ulidToDate(QString(10, u'ß')));
    }

    // Walks one model through two pages and then through type and actor filters, checking rows and
    // query parameters after each step.
    void pagesAndFilters()
    {
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        const QString path = u"/api/servers/"_s + fixture.spaceId + u"/audit_logs"_s;
        const qsizetype total = qsizetype(fixture.demo.demo()
                                              .spaces()
                                              .auditLogs.at(fixture.spaceId.toStdString())
                                              .as_array()
                                              .size());
        // The paging checks depend on this range: with 51 to 99 entries the first page of 50 is
        // full and the second is shorter, which is what ends the list.
        QVERIFY(total > 50 && total < 100);

        // No QAbstractItemModelTester here: it fetches further pages itself.
        AuditLogModel model;
        model.setSession(&fixture.demo.state());
        model.setServerId(fixture.spaceId);
        model.componentComplete();
        // This wait relies on loading() being true as soon as componentComplete() returns;
        // otherwise it would pass at once and the count below would find no rows.
        QTRY_VERIFY(!model.loading());
        QCOMPARE(model.rowCount(), 50);
        QVERIFY(model.hasMore());
        // The id of the last row shown is the cursor that the next page has to ask from.
        const QString fiftieth = model.index(49).data(AuditLogModel::IdRole).toString();

        model.loadMore();
        model.loadMore(); // one further page at a time
        QTRY_VERIFY(!model.loadingMore());
        QCOMPARE(model.rowCount(), int(total));
        QVERIFY(!model.hasMore());
        QList<StandinRequest> sent = fixture.demo.server().requestsTo("GET", path);
        // Two requests in all, one for each page: the second loadMore() call came while the first
        // was under way and sent nothing.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(queryValues(sent.last(), u"before"_s), QStringList { fiftieth });
        QCOMPARE(queryValues(sent.last(), u"limit"_s), QStringList { u"50"_s });

        // A kick row: the actor's name, the description and the kicked one.
        int kick = typesOf(model).indexOf(u"MemberKick"_s);
        QVERIFY(kick >= 0);
        const QString title = model.index(kick).data().toString();
        QVERIFY2(title.contains(u" 踢出了成员："_s), qPrintable(title));
        // The title must show the kicked member by name; the raw id would mean that the name was
        // not looked up.
        QVERIFY(!title.contains(fixture.peerId));
        QVERIFY(model.index(kick)
                    .data(AuditLogModel::SubtitleRole)
                    .toString()
                    .endsWith(u" · 原因：多次发广告"_s));

        // Two types: two keys, only those rows.
        model.setTypeFilter({ u"MemberKick"_s, u"BanCreate"_s });
        // Several types are summed up as a number, while a single one is shown by its own label,
        // as the page test checks.
        QCOMPARE(model.typeButtonLabel(), u"已选 2 类"_s);
        QTRY_VERIFY(!model.loading());
        sent = fixture.demo.server().requestsTo("GET", path);
        // Each type is sent as its own "type[]" parameter, in the order in which the filter was
        // set.
        QCOMPARE(queryValues(sent.last(), u"type[]"_s),
                 (QStringList { u"MemberKick"_s, u"BanCreate"_s }));
        // Without this check the loop below would pass on an empty list.
        QVERIFY(model.rowCount() > 0);
        for (const QString &type : typesOf(model))
            QVERIFY(type == u"MemberKick"_s || type == u"BanCreate"_s);

        // The same set again still reloads; clearing sends no type.
        model.setTypeFilter({ u"MemberKick"_s, u"BanCreate"_s });
        // The earlier copy in "sent" gives the old count. Waiting for one request more proves the
        // reload, which the rows could not show as they stay the same.
        QTRY_COMPARE(fixture.demo.server().requestsTo("GET", path).size(), sent.size() + 1);
        QTRY_VERIFY(!model.loading());
        model.setTypeFilter({});
        QTRY_VERIFY(!model.loading());
        QVERIFY(queryValues(fixture.demo.server().requestsTo("GET", path).last(), u"type[]"_s)
                    .isEmpty());

        // One actor; choosing the same one again sends nothing.
        model.setActorFilter(fixture.peerId);
        QTRY_VERIFY(!model.loading());
        // The count is taken after the actor's load has finished, as the baseline for choosing the
        // same actor again.
        const qsizetype requests = fixture.demo.server().requestsTo("GET", path).size();
        QCOMPARE(queryValues(fixture.demo.server().requestsTo("GET", path).last(), u"user"_s),
                 QStringList { fixture.peerId });
        QVERIFY(model.actorButtonLabel() != fixture.peerId);
        model.setActorFilter(fixture.peerId);
        QCOMPARE(fixture.demo.server().requestsTo("GET", path).size(), requests);
    }

    // A further page still loading when the filter changes: its late
    // answer belongs to the old list and is dropped.
    void staleAnswersAreDropped()
    {
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        // Counts the first pages served, so that the ids in an answer tell which load it came
        // from.
        int generation = 0;
        fixture.demo.server().route(
            "GET", u"/api/servers/:server/audit_logs"_s,
            [&generation](const StandinRequest &request) {
                // Only a request for a further page carries "before", which is how the route tells
                // the two kinds apart.
                const bool further = request.query.hasQueryItem(u"before"_s);
                if (!further)
                    ++generation;
                json::array logs;
                for (int i = 0; i < 50; ++i) {
                    // First pages get ids from "G1-100" to "G1-149", then "G2-100" and so on,
                    // while further pages start with "OLD". Any row can thus be traced to its
                    // request.
                    const std::string id = (further ? "OLD" : "G" + std::to_string(generation))
                        + "-" + std::to_string(100 + i);
                    logs.push_back(json::object { { "_id", id },
                                                  { "user", "someone" },
                                                  { "action", { { "type", "ServerEdit" } } } });
                }
                StandinReply reply = StandinReply::json({ { "audit_logs", logs } });
                // Only the further page is held back, by 300 ms, so the new first page overtakes
                // it.
                return further ? reply.after(300) : reply;
            });
        // No QAbstractItemModelTester here: it fetches further pages itself.
        AuditLogModel model;
        model.setSession(&fixture.demo.state());
        model.setServerId(fixture.spaceId);
        model.componentComplete();
        QTRY_VERIFY(!model.loading());
        model.loadMore();
        QVERIFY(model.loadingMore());
        model.setTypeFilter({ u"ServerEdit"_s });
        // Checked without waiting: changing the filter must itself give up the pending page, not
        // leave the flag to the late answer.
        QVERIFY(!model.loadingMore());
        QTRY_VERIFY(!model.loading());
        QTest::qWait(500); // the late answer arrives meanwhile
        // Accepting the late answer would make 100 rows. The last row must also come from the
        // second first page, so its id starts with "G2-".
        QCOMPARE(model.rowCount(), 50);
        QVERIFY(model.index(49).data(AuditLogModel::IdRole).toString().startsWith(u"G2-"_s));
        QVERIFY(!model.loadingMore());
        QVERIFY(model.hasMore());
    }

    // A refused first page must end in the failed state with loading cleared, so the model does
    // not appear busy for good.
    void failedFirstPage()
    {
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        fixture.demo.server().respond("GET", u"/api/servers/:server/audit_logs"_s,
                                      StandinReply::error(403, "MissingPermission"));
        AuditLogModel model;
        // Attached before the first load, so the model's signals are checked through the whole
        // failing load.
        QAbstractItemModelTester tester(&model);
        model.setSession(&fixture.demo.state());
        model.setServerId(fixture.spaceId);
        model.componentComplete();
        QTRY_VERIFY(model.failed());
        QVERIFY(!model.loading());
    }

    // The theme matters only to the page test, so the rows belong to it alone and the model tests
    // run once.
    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(),
                        "AuditLogPage { session: AppState; serverId: \"" + fixture.spaceId.toUtf8()
                            + "\" }",
                        dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        // The page's own model is found by object name, which lets the test wait on its flags
        // instead of guessing from the visible rows.
        auto *model = page.window->findChild<AuditLogModel *>(u"auditLogModel"_s);
        QVERIFY(model);
        // Both conditions are needed: before the load starts, loading() may be false with no rows
        // yet.
        QTRY_VERIFY(!model->loading() && model->rowCount() >= 50);
        page.saveIfAsked(u"audit_log"_s);

        QVERIFY(clickItem(findItem(page.window.get(), u"auditTypeButton"_s)));
        QQuickItem *kick = nullptr;
        QTRY_VERIFY((kick = findItem(page.window.get(), u"auditType_MemberKick"_s))
                    && kick->isVisible());
        QTest::qWait(300);
        QVERIFY(clickItem(kick));
        page.saveIfAsked(u"audit_log_types"_s);
        QVERIFY(clickItem(findItem(page.window.get(), u"auditTypeDone"_s)));
        // The filter is read from the model after the sheet is confirmed, so this covers the way
        // from the tapped entry to the model.
        QTRY_COMPARE(model->typeFilter(), QStringList { u"MemberKick"_s });
        QTRY_VERIFY(!model->loading());
        // With one type chosen the button carries that type's label and not a count.
        QCOMPARE(findItem(page.window.get(), u"auditTypeButton"_s)->property("text").toString(),
                 u"踢出成员"_s);
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }
};

QTEST_MAIN(TestAuditLog)
#include "tst_audit_log.moc"
