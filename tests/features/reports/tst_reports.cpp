#include "features/reports/my_reports_model.h"
#include "features/reports/report_sheet.h"
#include "features/reports/report_sheet_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "reports_fixture.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using zuvo::MyReportRow;
using zuvo::MyReportsModel;
using zuvo::ReportSheetState;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::SignedInFixture;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;

namespace {

const QString reportPath = QStringLiteral("/zuvo/safety/report");
const QString minePath = QStringLiteral("/zuvo/safety/reports/mine");

// The number ends up in target_id, so a test can tell a row's place in the server's list: the
// report at position 24 has the target "u24".
boost::json::object report(int number)
{
    return { { "target_type", "user" },
             { "target_id", "u" + std::to_string(number) },
             { "reason", "spam" },
             { "status", "Pending" },
             { "result", nullptr } };
}

// Pages of `total` reports; the page at `slowOffset` answers after 300 ms.
// Each report's target names the account it was served to.
void servePages(SignedInFixture &fixture, int total, int slowOffset = -1)
{
    // The handler runs for each request, long after servePages has returned, so it captures its
    // numbers by value. With total 25 and limit 20, offset 0 gives reports 0 to 19 and has_more
    // true (20 < 25); offset 20 gives 20 to 24 and has_more false (40 < 25 does not hold).
    fixture.server.route("GET", minePath, [total, slowOffset](const StandinRequest &request) {
        const int offset = request.query.queryItemValue(QStringLiteral("offset")).toInt();
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        boost::json::array items;
        for (int i = offset; i < qMin(total, offset + limit); ++i)
            items.push_back(report(i));
        StandinReply reply = StandinReply::json(
            { { "items", std::move(items) }, { "has_more", offset + limit < total } });
        // The default slowOffset of -1 matches no page, so each page then answers at once.
        return offset == slowOffset ? reply.after(300) : reply;
    });
}

// Does by hand what the QML engine does when it creates the model: first the properties, then
// componentComplete. The first page is requested without a further call.
std::unique_ptr<MyReportsModel> reportsOf(zuvo::AppState *session)
{
    auto model = std::make_unique<MyReportsModel>();
    model->setSession(session);
    model->componentComplete();
    return model;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void previewCut_data()
    {
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("shown");
        // Exactly at the limit, so one more character is enough to force a cut.
        const QString eighty = QString(80, u'举');
        QTest::newRow("short") << QStringLiteral("  小明  ") << QStringLiteral("小明");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        QTest::newRow("exactly 80") << eighty << eighty;
        QTest::newRow("81") << eighty + u'报' << eighty + u'…';
        // 82 characters with the spaces, but the text is trimmed before it is counted. 80 remain,
        // so no ellipsis is added.
        QTest::newRow("80 padded") << u' ' + eighty + u' ' << eighty;
        // Characters as the reader sees them: an emoji is one.
        const QString faces = QString(QStringLiteral("😀")).repeated(81);
        // Each of these emoji takes two UTF-16 units, so 81 of them are 162 units. The cut keeps
        // 80 emoji, which is left(160), and never splits a pair.
        QTest::newRow("81 emoji") << faces << faces.left(160) + u'…';
    }
    void previewCut()
    {
        QFETCH(QString, preview);
        QFETCH(QString, shown);
        QCOMPARE(ReportSheetState::cutPreview(preview), shown);
    }

    void detailLimit()
    {
        // 200 characters pass unchanged and the 201st is dropped. Unlike the preview, the text
        // gets no ellipsis, because it is sent and not just shown.
        const QString full = QString(200, u'述');
        QCOMPARE(ReportSheetState::limitDetail(full), full);
        QCOMPARE(ReportSheetState::limitDetail(full + u'多'), full);
    }

    // The bodies are compared as serialized text, so the order of the keys is part of what is
    // checked. A description of blanks only leaves out the detail key altogether instead of
    // sending an empty string.
    void requestBody_data()
    {
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("user, description trimmed")
            << QStringLiteral("user") << QStringLiteral("fraud") << QStringLiteral("  骗钱了 \n")
            << QByteArray(
                   R"({"target_type":"user","target_id":"t1","reason":"fraud","detail":"骗钱了"})");
        QTest::newRow("message, blank description left out")
            << QStringLiteral("message") << QStringLiteral("spam") << QStringLiteral("   ")
            << QByteArray(R"({"target_type":"message","target_id":"t1","reason":"spam"})");
    }
    // The body as the server receives it; success switches to the done view.
    void requestBody()
    {
        QFETCH(QString, targetType);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        QFETCH(QByteArray, body);
        SignedInFixture fixture;
        ReportSheetState state;
        state.setSession(fixture.state.get());
        // The target is set by property name, as the QML sheet would bind it; both names must
        // match the declared properties.
        state.setProperty("targetType", targetType);
        state.setProperty("targetId", QStringLiteral("t1"));
        state.setReason(reason);
        state.submit(detail);
        state.submit(detail); // a second tap while sending sends nothing
        // Submitting is true as soon as submit() returns, before any answer, and this is what
        // holds back the second tap.
        QVERIFY(state.submitting());
        QTRY_VERIFY(state.done());
        // Read only after done, when the one request is certain to have arrived.
        const QList<StandinRequest> sent = fixture.server.requestsTo("POST", reportPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(boost::json::serialize(sent.first().json), body.toStdString());
        QCOMPARE(state.error(), QString());
    }

    void refusedOrUnsentReport_data()
    {
        // A whole reply is passed as test data, so one test body covers three kinds of failure. A
        // detail sent by the server is shown word for word, an error without one gives a general
        // text, and a dropped connection gives a text about the network.
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with detail")
            << StandinReply::json({ { "detail", "请勿重复举报" } }, 429)
            << QStringLiteral("请勿重复举报");
        QTest::newRow("refused") << StandinReply::error(500, "Internal")
                                 << QStringLiteral("提交失败，请稍后重试");
        QTest::newRow("no answer")
            << StandinReply::dropped() << QStringLiteral("提交未完成，请检查网络后重试");
    }
    // The form stays with its reason and shows why; it can be sent again.
    void refusedOrUnsentReport()
    {
        QFETCH(StandinReply, reply);
        QFETCH(QString, error);
        SignedInFixture fixture;
        fixture.server.respond("POST", reportPath, reply);
        ReportSheetState state;
        state.setSession(fixture.state.get());
        state.setReason(QStringLiteral("abuse"));
        state.submit(QString());
        // submitting turns false on failure as well as on success, so error and done have to be
        // checked to tell the two apart.
        QTRY_VERIFY(!state.submitting());
        QCOMPARE(state.error(), error);
        QVERIFY(!state.done());
        QCOMPARE(state.reason(), QStringLiteral("abuse"));
        // The count after the first attempt is the baseline. The check asks only that it grows, so
        // it does not depend on how many requests the first attempt made.
        const qsizetype sent = fixture.server.requestsTo("POST", reportPath).size();
        state.submit(QString());
        // A failed attempt must not leave the form locked: the second submit starts at once with
        // the reason that was kept.
        QVERIFY(state.submitting());
        QTRY_VERIFY(fixture.server.requestsTo("POST", reportPath).size() > sent);
    }

    void nothingSentWithoutReason()
    {
        SignedInFixture fixture;
        ReportSheetState state;
        state.setSession(fixture.state.get());
        // A reason outside the known ones is not accepted, so the form is still without one and
        // submit() does nothing, even with a description given.
        state.setReason(QStringLiteral("not-a-reason"));
        state.submit(QStringLiteral("说明"));
        QVERIFY(!state.submitting());
        // Time for a request sent by mistake to arrive before the server is asked.
        QTest::qWait(50);
        QVERIFY(fixture.server.requestsTo("POST", reportPath).isEmpty());
    }

    // The sheet: the submit button waits for a reason; the done view
    // follows a successful report and "完成" closes the sheet.
    void reportSheetView()
    {
        SignedInFixture fixture;
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nWindow { width: 480; height: 800; visible: true }",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        bool closed = false;
        // A coroutine that waits for the sheet to close and then sets the flag. It takes
        // everything as parameters, since those are copied into the coroutine's frame, while
        // captures would stay in the lambda object.
        auto open
            = [](QObject *context, zuvo::AppState *session, bool *closed) -> QCoro::Task<void> {
            co_await zuvo::showReportSheet(context, session, QStringLiteral("小明"),
                                           QStringLiteral("u7"), QStringLiteral("user"));
            *closed = true;
        };
        // The returned task is dropped on purpose: it starts running at once and carries on
        // without being held. The flag it writes to is a local of this test.
        open(window->contentItem(), fixture.state.get(), &closed);
        QQuickItem *submit = nullptr;
        // The assignment in the condition keeps the button found by the last attempt. The inner
        // parentheses mark it as intended.
        QTRY_VERIFY((submit = findItem(window.get(), QStringLiteral("reportSubmit"))));
        QTest::qWait(300); // slid in
        // With no reason chosen the button is disabled and the hint is visible; choosing a chip
        // reverses both.
        QVERIFY(!submit->isEnabled());
        QQuickItem *missing = findItem(window.get(), QStringLiteral("reportReasonMissing"));
        QVERIFY(missing->isVisible());
        QCOMPARE(findItem(window.get(), QStringLiteral("reportPreviewText"))->property("text"),
                 QVariant(QStringLiteral("小明")));

        QQuickItem *chip = nullptr;
        QTRY_VERIFY((chip = zuvo::testing::findVisibleItems(window->contentItem(),
                                                            QStringLiteral("reasonChip_spam"))
                                .value(0)));
        QVERIFY(clickItem(chip));
        QVERIFY(submit->isEnabled());
        QVERIFY(!missing->isVisible());
        QVERIFY(clickItem(submit));
        // The finish button can be found while it is still hidden, so the test waits for it to
        // become visible, which happens after the server has accepted the report.
        QQuickItem *finish = findItem(window.get(), QStringLiteral("reportFinish"));
        QTRY_VERIFY(finish->isVisible());
        QCOMPARE(fixture.server.requestsTo("POST", reportPath).size(), 1);
        QVERIFY(clickItem(finish));
        QTRY_VERIFY(closed);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void reportRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("shown"); // title, status, reason, target, time, result
        // Built with the same local time conversion that the row is expected to use, so the test
        // does not depend on the time zone of the machine.
        const QString time = QDateTime::fromSecsSinceEpoch(1700000000)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The automatic flag decides the title before the target type is looked at: the target is
        // a message, yet the title speaks of a blocked user.
        QTest::newRow("automatic, whatever the target")
            << QByteArray(R"({"automatic":true,"target_type":"message","status":"Resolved",
                     "reason":"block","target_id":"u1","submitted_at":1700000000,"result":"已封禁"})")
            << QStringList { QStringLiteral("屏蔽用户 · 自动举报"),
                             QStringLiteral("已处理"),
                             QStringLiteral("block"),
                             QStringLiteral("u1"),
                             time,
                             QStringLiteral("已封禁") };
        // The fraction in 1700000000.75 is dropped, so the text equals that of the whole second. A
        // null result is replaced by the standing text that the report is being looked into.
        QTest::newRow("message, rejected, fractional time")
            << QByteArray(R"({"target_type":"message","status":"Rejected","reason":"spam",
                     "target_id":"m1","submitted_at":1700000000.75,"result":null})")
            << QStringList { QStringLiteral("消息举报"),
                             QStringLiteral("已驳回"),
                             QStringLiteral("spam"),
                             QStringLiteral("m1"),
                             time,
                             QStringLiteral("平台正在核查处理。") };
        // Values the row does not know fall back: target "space" reads as a user report, status
        // "New" as pending, a missing reason as other. A time sent as text is not parsed, even if
        // it holds digits, and gives an empty string.
        QTest::newRow("bare, time as text")
            << QByteArray(R"({"target_type":"space","status":"New","submitted_at":"1700000000"})")
            << QStringList { QStringLiteral("用户举报"),
                             QStringLiteral("待处理"),
                             QStringLiteral("其他"),
                             QString(),
                             QString(),
                             QStringLiteral("平台正在核查处理。") };
        // 1e300 fits no integer type and no calendar date, so the time has to be left empty
        // without being converted. A null reason counts as a missing one.
        QTest::newRow("time beyond the calendar")
            << QByteArray(R"({"reason":null,"submitted_at":1e300})")
            << QStringList { QStringLiteral("用户举报"),
                             QStringLiteral("待处理"),
                             QStringLiteral("其他"),
                             QString(),
                             QString(),
                             QStringLiteral("平台正在核查处理。") };
    }
    void reportRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, shown);
        const MyReportRow row
            = MyReportRow::fromJson(boost::json::parse(json.toStdString()).as_object());
        // The order must follow the one noted at the "shown" column, since the lists are compared
        // position by position.
        QCOMPARE((QStringList { row.title, row.status, row.reason, row.targetId, row.submittedAt,
                                row.result }),
                 shown);
    }

    // Twenty at a time; "more" follows until the server has no further page.
    void paging()
    {
        SignedInFixture fixture;
        servePages(fixture, 25);
        auto model = reportsOf(fixture.state.get());
        // Watches the model for the rest of the test and fails it when the row signals and the row
        // count do not agree.
        QAbstractItemModelTester tester(model.get());
        QVERIFY(model->loading() || model->count() == 0);
        QTRY_COMPARE(model->count(), 20);
        // The count and the loading flag are polled separately, so the test does not depend on
        // which of them changes first.
        QTRY_VERIFY(!model->loading());
        QVERIFY(model->hasMore());
        // Views never page by themselves: only the button asks.
        QVERIFY(!model->canFetchMore({}));
        model->loadMore();
        QTRY_COMPARE(model->count(), 25);
        QTRY_VERIFY(!model->loading());
        QVERIFY(!model->hasMore());
        // The last row holds the last report, so the second page was appended after the first and
        // without a gap or a repeat.
        QCOMPARE(model->data(model->index(24, 0), MyReportsModel::TargetIdRole).toString(),
                 QStringLiteral("u24"));
        const QList<StandinRequest> asked = fixture.server.requestsTo("GET", minePath);
        QCOMPARE(asked.size(), 2);
        // The next offset equals the number of rows already loaded.
        QCOMPARE(asked.at(1).query.queryItemValue(QStringLiteral("offset")), QStringLiteral("20"));
        QCOMPARE(asked.at(1).query.queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
    }

    // A refresh while the next page is still coming drops that page: the
    // list starts again from offset 0.
    void staleGenerationDropped()
    {
        SignedInFixture fixture;
        // 45 reports make three pages, and the one at offset 20 takes 300 ms, long enough for the
        // reload to overtake it.
        servePages(fixture, 45, 20);
        auto model = reportsOf(fixture.state.get());
        QAbstractItemModelTester tester(model.get());
        QTRY_COMPARE(model->count(), 20);
        QTRY_VERIFY(!model->loading());
        const int generation = model->generation();
        model->loadMore();
        QVERIFY(model->loading());
        // Called while loading is still true. The reload empties the list and raises the
        // generation at once, before any reply comes in.
        model->reload();
        QCOMPARE(model->generation(), generation + 1);
        QCOMPARE(model->count(), 0);
        QTRY_COMPARE(model->count(), 20);
        QTRY_VERIFY(!model->loading());
        // 400 ms is more than the late page's 300. If its rows were taken in, the count would now
        // be 40 and not 20.
        QTest::qWait(400); // the overtaken page has arrived by now
        QCOMPARE(model->count(), 20);
        QCOMPARE(model->data(model->index(0, 0), MyReportsModel::TargetIdRole).toString(),
                 QStringLiteral("u0"));
        QVERIFY(model->hasMore());
    }

    // A failed page keeps what is shown; retry asks for the next page.
    // Signed out, the list asks nothing and says so.
    void failureRetryAndSignOut()
    {
        SignedInFixture fixture;
        servePages(fixture, 25);
        auto model = reportsOf(fixture.state.get());
        QTRY_COMPARE(model->count(), 20);
        QTRY_VERIFY(!model->loading());
        // Takes the place of the paging route until servePages is called again below, so only the
        // second page fails.
        fixture.server.respond("GET", minePath, StandinReply::error(500, "Internal"));
        model->loadMore();
        QTRY_COMPARE(model->error(), QStringLiteral("加载失败，请检查网络后重试"));
        QVERIFY(!model->loading());
        QCOMPARE(model->count(), 20);
        servePages(fixture, 25);
        // Retry goes on from the rows that are there, 20 + 5 = 25, and clears the error when it
        // succeeds.
        model->retry();
        QTRY_COMPARE(model->count(), 25);
        QCOMPARE(model->error(), QString());

        QCoro::waitFor(fixture.auth().logout());
        // The model follows the session by itself: after logout the rows go and the message
        // changes without a call from the test.
        QTRY_COMPARE(model->error(), QStringLiteral("请先登录后查看举报记录"));
        QCOMPARE(model->count(), 0);
        QVERIFY(!model->loading());
    }

    // The page lists the reports; the list pages only through "加载更多",
    // also when it is scrolled to its end.
    void myReportsPageLoads()
    {
        SignedInFixture fixture;
        servePages(fixture, 25);
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Zuvo
Window {
    id: window
    width: 480; height: 800; visible: true
    required property var session
    StackView {
        anchors.fill: parent
        initialItem: MyReportsPage { session: window.session }
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(
            qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
                { { QStringLiteral("session"),
                    QVariant::fromValue<QObject *>(fixture.state.get()) } })));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *list = findItem(window.get(), QStringLiteral("reportsList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QVERIFY(findItem(window.get(), QStringLiteral("reportsRefresh")));
        // Scrolling to the end is what makes a view fetch more from a model that offers it. The
        // count and the single request show that nothing was loaded.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(300);
        QCOMPARE(list->property("count").toInt(), 20);
        QCOMPARE(fixture.server.requestsTo("GET", minePath).size(), 1);
        QQuickItem *more = nullptr;
        // Looked up after scrolling, because the button sits with the end of the list. The lookup
        // runs first in the condition, so a null pointer stops it before isVisible() is called.
        QTRY_VERIFY((more = findItem(window.get(), QStringLiteral("reportsMore")))
                    && more->isVisible());
        QVERIFY(clickItem(more));
        QTRY_COMPARE(list->property("count").toInt(), 25);
        // One request for each page: the first on opening, the second from the button.
        QCOMPARE(fixture.server.requestsTo("GET", minePath).size(), 2);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
