/*
 * Checks real-name verification from the pure rules up to the page: ID numbers and ages, the
 * masking of names, the page's own checks, and its exchange with a local test server. A submit
 * passes the local checks first, and only then is a request sent, whose outcome sets the error
 * line or raises accepted. In the normal mode an accepted name is stored in masked form in the
 * session's storage, where a later page finds it. The date-dependent rules are tested with a fixed
 * day.
 */
#include "await_task.h"
#include "demo_session.h"
#include "features/auth/id_card.h"
#include "features/auth/realname_page_state.h"
#include "features/auth/realname_store.h"
#include "standin_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const QString validX = u"11010519491231002X"_s; // check character X
// Digits 7 to 14 of a number are the birth date, here 1990-03-07. The number below has 2020-01-01
// and so belongs to a minor until 2038.
const QString adult = u"110105199003070017"_s;
const QString child = u"110105202001010015"_s;

// The page holds a pointer to the session's state, so it is declared after the session: members
// are destroyed in reverse order and the page goes first.
struct RealnameFixture
{
    DemoSession demoSession;
    RealnamePageState page;

    explicit RealnameFixture(bool forWithdrawal = false)
    {
        page.setSession(&demoSession.state());
        page.setForWithdrawal(forWithdrawal);
    }

    // Counts the requests that reached the server, so 0 shows that a submit was stopped by the
    // page itself.
    qsizetype submissions()
    {
        return demoSession.server().requestsTo("POST", u"/zuvo/kyc/verify"_s).size();
    }
};

} // namespace

class TestRealname : public QObject
{
    Q_OBJECT

private slots:
    void identityNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("error");
        const QString form = u"身份证号应为 18 位数字（末位可为 X）"_s;
        const QString date = u"身份证号中的出生日期无效"_s;
        const QString check = u"身份证号校验位不正确，请核对号码"_s;

        QTest::newRow("valid, X") << validX << "";
        QTest::newRow("lower-case x, spaces") << u"  11010519491231002x "_s << "";
        // The same first 17 digits as validX, with 1 where the check character X belongs.
        QTest::newRow("wrong check") << u"110105194912310021"_s << check;
        QTest::newRow("17 digits") << u"11010519491231002"_s << form;
        QTest::newRow("letter inside") << u"1101051949123100AX"_s << form;
        QTest::newRow("full-width digit") << u"11010519491231002０"_s << form;
        QTest::newRow("30 February") << u"110105202302300016"_s << date;
        QTest::newRow("1899") << u"110105189912310015"_s << date;
        // The birth date 2027-01-01 lies after the fixed day of the test, 2026-12-17.
        QTest::newRow("future") << u"110105202701010016"_s << date;
    }
    void identityNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, error);
        const QDate today(2026, 12, 17);
        QCOMPARE(id_card::validate(number, today).value_or(QString()), error);
        // The two functions have to agree: a number is valid exactly when validate returns no
        // error.
        QCOMPARE(id_card::valid(number, today), error.isEmpty());
    }

    void ageCountsWholeYears()
    {
        const QDate today(2026, 12, 17);
        QCOMPARE(id_card::age(u"110105200812180019"_s, today), 17); // 18 tomorrow
        QCOMPARE(id_card::age(u"110105200812170013"_s, today), 18); // 18 today
        // The number with the wrong check character from the table above: an invalid number has no
        // age, not an age of 0.
        QCOMPARE(id_card::age(u"110105194912310021"_s, today), std::nullopt);
    }

    void namesAreMaskedByCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("masked");
        QTest::newRow("one") << u"王"_s << u"王"_s;
        QTest::newRow("three") << u"王小明"_s << u"王**"_s;
        // The first character takes two UTF-16 units in a QString. Masking by unit would cut it in
        // half or give two stars, while masking by character gives one.
        QTest::newRow("beyond the basic plane") << u"𠀀明"_s << u"𠀀*"_s;
    }
    void namesAreMaskedByCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, masked);
        QCOMPARE(realname_store::mask(name), masked);
    }

    // Only the first failing check is reported, and nothing is sent.
    void localChecksComeFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("error");
        // Three characters as typed but one after trimming, so the length is taken from the
        // trimmed name.
        QTest::newRow("one character") << u" 王 "_s << adult << u"请输入真实姓名"_s;
        QTest::newRow("21 characters") << QString(21, u'王') << adult << u"请输入真实姓名"_s;
        QTest::newRow("bad number")
            << u"王小明"_s << u"123"_s << u"身份证号应为 18 位数字（末位可为 X）"_s;
        QTest::newRow("under 18") << u"王小明"_s << child
                                  << u"未满 18 周岁，将进入青少年模式（功能受限）"_s;
    }
    void localChecksComeFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, error);
        RealnameFixture fixture;
        fixture.page.submit(name, number);
        // Read right after submit, since the local checks finish within the call and do not set
        // busy.
        QCOMPARE(fixture.page.error(), error);
        QVERIFY(!fixture.page.busy());
        QCOMPARE(fixture.submissions(), 0);
        fixture.page.clearError();
        QCOMPARE(fixture.page.error(), QString());
    }

    // The normal mode remembers the masked name, never the number, and
    // shows it on the next opening; the withdrawal mode stores nothing.
    void acceptanceIsRememberedInTheNormalModeOnly()
    {
        {
            // The block ends this session, with its server and storage, before the normal mode
            // starts on a fresh one.
            RealnameFixture fixture(true);
            QSignalSpy accepted(&fixture.page, &RealnamePageState::accepted);
            fixture.page.submit(u"王小明"_s, adult);
            QVERIFY(fixture.page.busy());
            QVERIFY(accepted.wait(5000));
            const auto request
                = fixture.demoSession.server().requestsTo("POST", u"/zuvo/kyc/verify"_s);
            QCOMPARE(request.size(), 1);
            QCOMPARE(request.first().json.at("for_withdrawal").as_bool(), true);
            const SafeStorage storage = fixture.demoSession.state().storage();
            QCOMPARE(awaitTask(realname_store::verifiedName(storage)), std::nullopt);
        }
        RealnameFixture fixture;
        QSignalSpy accepted(&fixture.page, &RealnamePageState::accepted);
        // Typed with a leading blank and a small x; the request below must carry the number
        // trimmed and with a capital X.
        fixture.page.submit(u"王小明"_s, u" 11010519491231002x"_s);
        QVERIFY(accepted.wait(5000));
        const boost::json::object body = fixture.demoSession.server()
                                             .requestsTo("POST", u"/zuvo/kyc/verify"_s)
                                             .first()
                                             .json.as_object();
        QCOMPARE(body.at("id_number").as_string(), "11010519491231002X");
        // The normal mode leaves the member out and does not send it as false.
        QVERIFY(!body.contains("for_withdrawal"));

        const SafeStorage storage = fixture.demoSession.state().storage();
        QCOMPARE(awaitTask(storage.read(realname_store::maskedNameKey)), u"王**"_s);
        RealnamePageState reopened;
        reopened.setSession(&fixture.demoSession.state());
        reopened.load();
        QTRY_COMPARE(reopened.verifiedName(), u"王**"_s);
        RealnamePageState withdrawal;
        withdrawal.setSession(&fixture.demoSession.state());
        withdrawal.setForWithdrawal(true);
        withdrawal.load();
        // The page gives no sign that it found nothing, so the test waits 50 ms for a name that
        // must not appear, although the storage holds one by now.
        QTest::qWait(50);
        QCOMPARE(withdrawal.verifiedName(), QString());
    }

    void serverAnswersShowInTheErrorLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // A detail in the answer is shown word for word. The 401 row has none and gets the page's
        // own text.
        QTest::newRow("refused with detail")
            << 422 << QByteArray(R"({"detail":"姓名与身份证号不一致"})")
            << u"姓名与身份证号不一致"_s;
        QTest::newRow("signed out") << 401 << QByteArray("{}") << u"登录状态已失效，请重新登录"_s;
    }
    void serverAnswersShowInTheErrorLine()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        RealnameFixture fixture;
        fixture.demoSession.server().respond("POST", u"/zuvo/kyc/verify"_s,
                                             StandinReply::raw(body, "application/json", status));
        fixture.page.submit(u"王小明"_s, adult);
        // A refusal is awaited through busy, which falls when the answer has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.page.busy(), 5000);
        QCOMPARE(fixture.page.error(), error);
        const SafeStorage storage = fixture.demoSession.state().storage();
        // A refused name must not be remembered, or the next opening would show it as verified.
        QCOMPARE(awaitTask(realname_store::verifiedName(storage)), std::nullopt);
    }
};

QTEST_MAIN(TestRealname)
#include "tst_realname.moc"
