#include "await_task.h"
#include "core/storage/memory_secure_store.h"
#include "core/theme/zuvo_theme.h"
#include "core/voice/fake_agora_engine.h"
#include "core/voice/voice_tip_order.h"
#include "core/widgets/snack_bar.h"
#include "demo_session.h"
#include "features/voice/voice_tip_sheet_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_voice_tip.h"
#include "standin_zuvo.h"
#include "state/app_state.h"
#include "voice_window.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <boost/json.hpp>
#include <chrono>

namespace json = boost::json;
using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The tip orders' store: every operation takes a turn of the event loop as
// the platform's does; reads fail with a platform code while `readFailure`
// is set, writes while `failWrites` is; writes wait while `holdWrites` is.
class TipStore final : public MemorySecureStore
{
public:
    // The code ends up in brackets in the sheet's error text: 5 is shown as （5）.
    std::optional<int> readFailure;
    bool failWrites = false;
    // Held writes look at this flag every millisecond, so a test that sets it must clear it again
    // or the write never ends.
    bool holdWrites = false;

    // The key is taken by value because the coroutine suspends before using it; a reference could
    // dangle by then.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await QCoro::sleepFor(1ms);
        if (readFailure)
            throw PlatformStoreError("read refused", *readFailure);
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<void> write(QString key, std::optional<QString> value) override
    {
        co_await QCoro::sleepFor(1ms);
        // Holding comes before failing, so a held write can still be made to fail when it is let
        // go.
        while (holdWrites)
            co_await QCoro::sleepFor(1ms);
        if (failWrites)
            throw PlatformStoreError("write refused", 7);
        co_await MemorySecureStore::write(key, value);
    }
    // Looks at the values directly, without a turn of the event loop, so it can be called inside a
    // signal handler to see the store at that very moment.
    std::optional<QString> stored(const QString &key) const
    {
        const auto it = values().constFind(key);
        return it == values().cend() ? std::nullopt : std::optional<QString>(*it);
    }
    // Calls the base version, past the delay and the failure switches, to put a value in place
    // before the sheet reads it.
    void seed(const QString &key, const QString &value) { MemorySecureStore::write(key, value); }
};

// The signed-in demo session in a call of the demo hall (Agora, faked), with
// two peers and the tip store of this test.
struct Scene
{
    // Shared with the session, so a test can change the switches while the session is using the
    // store.
    std::shared_ptr<TipStore> store = std::make_shared<TipStore>();
    QPointer<FakeAgoraEngine> engine;
    // Declared before the harness and the window, so it is destroyed after them.
    std::unique_ptr<DemoSession> session;
    std::unique_ptr<StandinVoiceTip> tips;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> view;

    Scene()
    {
        SessionOptions options;
        options.voiceTipStore = store;
        options.voiceEngines.agoraProjectId = StandinZuvo::agoraAppId();
        options.voiceEngines.createAgoraEngine = [this] {
            auto created = std::make_unique<FakeAgoraEngine>();
            engine = created.get();
            return created;
        };
        session = std::make_unique<DemoSession>(DemoSession::Start::signedIn, options);
        // Must come before the window is created, because QML may ask for the instance while it is
        // being built.
        AppState::setInstance(&session->state());
        QQmlComponent component(&harness.engine());
        component.setData(voiceWindowQml, QUrl(u"qrc:/test/VoiceTipWindow.qml"_s));
        view.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!view)
            qFatal("%s", qPrintable(component.errorString()));
    }
    ~Scene()
    {
        // The window goes first, while the instance is still valid; the session follows with the
        // members.
        view.reset();
        AppState::setInstance(nullptr);
    }

    StandinServer &server() { return session->server(); }
    AppState &state() { return session->state(); }
    QQuickItem *item(const QString &name) { return findItem(view.get(), name); }
    QString text(const QString &name) { return item(name)->property("text").toString(); }
    QString selfId() { return state().auth()->state().user()->id(); }
    // Depends on the signed-in user, whom selfId() dereferences. A test that signs out has to take
    // the key beforehand.
    QString key() { return VoiceTipOrder::storageKey(selfId()); }
    QString hallId() { return session->channelNamed("语音大厅"); }
    // The first two demo users other than the signed-in one, in the demo world's order.
    QStringList peers()
    {
        QStringList ids;
        for (const json::object &user : session->demo().world().users) {
            const QString id = QString::fromUtf8(user.at("_id").as_string().c_str());
            if (id != session->demo().world().selfId)
                ids.append(id);
        }
        return ids.mid(0, 2);
    }
    QString username(const QString &id)
    {
        return state().derived()->allUsers().find(id)->username();
    }

    // Joins the hall with both peers and opens the voice page.
    bool enterCall()
    {
        // Each step returns false on a timeout instead of failing here, since the test's own
        // QVERIFY must stop the test.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return false;
        QMetaObject::invokeMethod(view.get(), "joinVoice", Q_ARG(QVariant, hallId()));
        if (!QTest::qWaitFor([this] { return state().voice()->state().established(); }))
            return false;
        // The peers come in only after the call is established. 2001 stands for peers()[0] and
        // 2002 for peers()[1].
        emit engine->userJoined(2001);
        emit engine->userJoined(2002);
        if (!QTest::qWaitFor([this] { return state().voice()->state().participantCount() == 3; }))
            return false;
        if (!clickItem(item(u"voiceBarOpen"_s)))
            return false;
        // The button may exist while the page is still moving in, so the navigator must be at rest
        // too before anything is clicked.
        return QTest::qWaitFor([this] {
            return item(u"tipButton"_s) && !item(u"navigator"_s)->property("busy").toBool();
        });
    }
    // Opens the sheet from the voice page and waits for its load.
    // The sheet's state once it has loaded, or none when it did not come to
    // rest (a refused session ends the call, and the page takes the sheet
    // with it). The first error it showed goes to `firstError`.
    QPointer<VoiceTipSheetState> openSheet(QString *firstError = nullptr)
    {
        if (!clickItem(item(u"tipButton"_s)))
            return nullptr;
        QPointer<VoiceTipSheetState> tip;
        // The state is looked up anew on each poll, since it appears late and may vanish again. An
        // error is noted during the poll because the sheet can be gone before the wait ends.
        const bool loaded = QTest::qWaitFor([&] {
            tip = qobject_cast<VoiceTipSheetState *>(findNamed(view.get(), u"voiceTipState"_s));
            if (tip && firstError && firstError->isEmpty())
                *firstError = tip->error();
            // Loading ends in one of two ways: tipping is open, or an error is shown.
            return tip && (tip->tippingOpen() || !tip->error().isEmpty());
        });
        // The sheet has come to rest.
        QPointer<QObject> sheet = findNamed(view.get(), u"voiceTipSheet"_s);
        // `shown` reaches 1 when the sheet is fully in view. The wait also ends when the sheet is
        // destroyed, so as not to sit out the timeout; the last operand then turns that case into
        // false.
        const bool shown = sheet && QTest::qWaitFor([&sheet] {
                               return !sheet || sheet->property("shown").toReal() >= 1;
                           })
            && sheet;
        return loaded && shown ? tip : nullptr;
    }
    // A new order of `coins` to the first peer, confirmed in the dialog.
    bool orderTip(VoiceTipSheetState *tip, int coins)
    {
        // The chip must be enabled, so this works on a sheet without a pending order; a retry is
        // clicked by the test itself.
        if (!clickItem(item(u"voiceTipChip_"_s + peers().value(0))))
            return false;
        tip->setAmountText(QString::number(coins));
        // canSend() is checked first, since a click on a disabled button would do nothing and the
        // wait for the dialog would run out.
        if (!tip->canSend() || !clickItem(item(u"voiceTipSend"_s)))
            return false;
        if (!QTest::qWaitFor([this] { return item(u"voiceTipConfirm"_s) != nullptr; }))
            return false;
        // Lets the dialog finish opening, so the click lands on the button.
        QTest::qWait(250);
        return clickItem(item(u"voiceTipConfirm"_s));
    }
    // The sheet is a popup, gone once it has closed.
    bool sheetShown()
    {
        // Covers both a popup that is gone and one that still exists but is hidden.
        QObject *sheet = findNamed(view.get(), u"voiceTipSheet"_s);
        return sheet && sheet->property("visible").toBool();
    }
    QList<StandinRequest> tipRequests()
    {
        // Orders only: the sheet's own load is a GET of the config path and is not counted.
        return server().requestsTo("POST", u"/zuvo/voice/tips"_s);
    }

    void save(const QString &name)
    {
        // Does nothing unless ZUVO_PNG_DIR is set; otherwise it writes a light and a dark picture
        // and leaves the theme light.
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        if (folder.isEmpty())
            return;
        for (const auto mode : { ZuvoTheme::Mode::Light, ZuvoTheme::Mode::Dark }) {
            ZuvoTheme::instance()->setMode(mode);
            QTest::qWait(200);
            view->grabWindow().save(
                folder + u'/' + name
                + (mode == ZuvoTheme::Mode::Light ? u"_light.png"_s : u"_dark.png"_s));
        }
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);
    }
};

// The text of an order as the store keeps it, which is also the exact body of its request. The
// environment is fixed to the one the sheet asks for.
QString orderText(const QString &requestId, const QString &channelId, const QString &recipientId,
                  qint64 coins)
{
    return VoiceTipOrder { requestId, channelId, recipientId, coins, u"Production"_s }.toText();
}

} // namespace

class TstVoiceTipSheet : public QObject
{
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
    void amounts_data();
    void amounts();
    void settledTipRefreshesTheWallet();
    void orderOutcome_data();
    void orderOutcome();
    void storedOrderIsRetriedUnchanged_data();
    void storedOrderIsRetriedUnchanged();
    void unwrittenOrderIsNotSent();
    void orderIsNotSentForAnotherUser();
};

void TstVoiceTipSheet::gate_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: the stand-in's own
    QTest::addColumn<StandinReply>("reply"); // status 0: the stand-in's route
    QTest::addColumn<int>("readFailure"); // 0: the store reads
    QTest::addColumn<QString>("error");

    // Status 0 marks a row that leaves the config route alone; gate() tests for it before
    // overriding.
    StandinReply route;
    route.status = 0;
    QTest::newRow("open") << QByteArray() << route << 0 << QString();
    QTest::newRow("closed") << QByteArray(
        R"({"enabled":false,"environment":"Production",)"
        R"("recipient_share_bps":5000,"income_cents_per_two_coins":1})")
                            << route << 0 << u"打赏暂未开放"_s;
    // Enabled is not enough: the share must be the 5000 of the other rows, so that the sheet does
    // not tip on terms it does not know.
    QTest::newRow("other share") << QByteArray(
        R"({"enabled":true,"environment":"Production",)"
        R"("recipient_share_bps":4000,"income_cents_per_two_coins":1})")
                                 << route << 0 << u"打赏暂未开放"_s;
    QTest::newRow("other environment")
        << QByteArray(R"({"enabled":true,"environment":"Staging",)"
                      R"("recipient_share_bps":5000,"income_cents_per_two_coins":1})")
        << route << 0 << u"打赏暂未开放"_s;
    // The flag has to be a JSON boolean; the text "true" counts as closed.
    QTest::newRow("enabled as text")
        << QByteArray(R"({"enabled":"true","environment":"Production",)"
                      R"("recipient_share_bps":5000,"income_cents_per_two_coins":1})")
        << route << 0 << u"打赏暂未开放"_s;
    QTest::newRow("server error") << QByteArray() << StandinReply::error(502, "Upstream") << 0
                                  << u"打赏接口连接失败（502）"_s;
    // The session ends as well: the client's rule for refused tokens.
    QTest::newRow("session refused") << QByteArray() << StandinReply::error(401, "Unauthorized")
                                     << 0 << u"登录已失效，请重新登录"_s;
    QTest::newRow("no answer") << QByteArray() << StandinReply::dropped() << 0
                               << u"打赏接口连接失败（connection error）"_s;
    // Well-formed JSON of the wrong shape gets its own message, apart from the connection errors.
    QTest::newRow("not an object") << QByteArray() << StandinReply::json(json::array { 1 }) << 0
                                   << u"无法加载打赏服务，请重试"_s;
    QTest::newRow("store fails") << QByteArray() << route << 5
                                 << u"测试环境或本机凭据初始化失败（5）"_s;
}

void TstVoiceTipSheet::gate()
{
    QFETCH(QByteArray, config);
    QFETCH(StandinReply, reply);
    QFETCH(int, readFailure);
    QFETCH(QString, error);
    Scene scene;
    // Sent as raw bytes, so a row can hold values of the wrong type exactly as written.
    if (!config.isEmpty())
        scene.server().respond("GET", u"/zuvo/voice/tips/config"_s,
                               StandinReply::raw(config, "application/json"));
    // A dropped connection is tested for separately, so it counts as an override whatever status
    // its reply carries.
    if (reply.status != 0 || reply.drop)
        scene.server().respond("GET", u"/zuvo/voice/tips/config"_s, reply);
    // Set before the sheet opens, because its load is what reads the store.
    if (readFailure)
        scene.store->readFailure = readFailure;
    QVERIFY(scene.enterCall());
    if (reply.status == 401) {
        // Signed out, the call ends (the page closes, and the sheet with it,
        // perhaps before its error is seen) and nothing can be sent.
        QString seen;
        // The returned state is ignored: it may well be null here, as the sheet goes with the
        // page. If an error was caught on the way it must be the right one.
        scene.openSheet(&seen);
        if (!seen.isEmpty())
            QCOMPARE(seen, error);
        QTRY_VERIFY(!scene.state().auth()->state().user());
        QTRY_VERIFY(!scene.state().voice()->state().established());
        QVERIFY(scene.tipRequests().isEmpty());
        return;
    }
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip);

    // The row "open" expects an empty error, and the checks below derive from that whether tipping
    // is open.
    QCOMPARE(tip->error(), error);
    QCOMPARE(tip->tippingOpen(), error.isEmpty());
    // A recipient and a valid amount open the button only while tipping is.
    QVERIFY(clickItem(scene.item(u"voiceTipChip_"_s + scene.peers().value(0))));
    // Recipient and amount are accepted in a closed sheet too, so any difference in canSend()
    // comes from the gate alone.
    tip->setAmountText(u"10"_s);
    QCOMPARE(tip->canSend(), error.isEmpty());
    QCOMPARE(scene.item(u"voiceTipSend"_s)->isEnabled(), error.isEmpty());
    QCOMPARE(scene.item(u"voiceTipError"_s)->isVisible(), !error.isEmpty());
    if (error.isEmpty()) {
        // value(0) yields an empty request when none was received, so the checks below fail
        // instead of reading past the list.
        const StandinRequest request
            = scene.server().requestsTo("GET", u"/zuvo/voice/tips/config"_s).value(0);
        QCOMPARE(request.query.queryItemValue(u"environment"_s), u"Production"_s);
        QVERIFY(!request.header("x-session-token").isEmpty());
        // The balance is loaded afresh and shown.
        QTRY_COMPARE(scene.text(u"voiceTipBalance"_s), u"可用余额：1200 Nelu币"_s);
        scene.save(u"tip_sheet"_s);
        // In the wide layout the sheet keeps a readable width.
        scene.view->resize(1100, 700);
        QTRY_COMPARE(scene.item(u"sheetPanel"_s)->width(), 560.0);
        scene.save(u"tip_sheet_wide"_s);
    } else if (readFailure) {
        scene.save(u"tip_sheet_store_failed"_s);
    }
    QVERIFY(scene.tipRequests().isEmpty());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

// An amount can be sent when it is even and lies between 2 and 100000. The rows sit on and next to
// these limits.
void TstVoiceTipSheet::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field"); // what the field holds afterwards
    QTest::addColumn<bool>("sendable");
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("zero") << u"0"_s << u"0"_s << false;
    QTest::newRow("one") << u"1"_s << u"1"_s << false;
    QTest::newRow("odd") << u"3"_s << u"3"_s << false;
    QTest::newRow("lowest") << u"2"_s << u"2"_s << true;
    QTest::newRow("highest") << u"100000"_s << u"100000"_s << true;
    QTest::newRow("above") << u"100001"_s << u"100001"_s << false;
    // The field stops at seven digits: 12345678 becomes 1234567, which is above the limit and
    // therefore not sendable.
    QTest::newRow("eight digits") << u"12345678"_s << u"1234567"_s << false;
    // Characters other than digits are dropped one by one, so +2a4 leaves 24, an even amount
    // within the range.
    QTest::newRow("letters and signs") << u"+2a4"_s << u"24"_s << true;
}

void TstVoiceTipSheet::amounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(bool, sendable);
    Scene scene;
    QVERIFY(scene.enterCall());
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());
    // Watches the recipients model for the rest of the test, including the removal of a row at the
    // end.
    QAbstractItemModelTester tester(tip->recipients(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QQuickItem *amount = scene.item(u"voiceTipAmount"_s);
    // The click gives the field the focus, without which the key events below would not reach it.
    QVERIFY(clickItem(amount));
    // Typed key by key, so the text passes through the field's own filter as a user's input does.
    for (const QChar key : typed)
        QTest::keyClick(scene.view.get(), key.toLatin1());
    QCOMPARE(amount->property("text").toString(), field);
    // The state must hold the filtered text, not what was typed.
    QCOMPARE(tip->amountText(), field);
    // Without a recipient nothing can be sent.
    QVERIFY(!tip->canSend());
    QVERIFY(clickItem(scene.item(u"voiceTipChip_"_s + scene.peers().value(1))));
    QCOMPARE(tip->effectiveRecipient(), scene.peers().value(1));
    QCOMPARE(tip->canSend(), sendable);
    QCOMPARE(scene.item(u"voiceTipSend"_s)->isEnabled(), sendable);

    // The recipient leaves the room: no chip is chosen and nothing is sent.
    emit scene.engine->userOffline(2002);
    QTRY_VERIFY(!tip->effectiveRecipient());
    QCOMPARE(tip->recipients()->rowCount(), 1);
    QVERIFY(!tip->canSend());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoiceTipSheet::settledTipRefreshesTheWallet()
{
    Scene scene;
    QVERIFY(scene.enterCall());
    // Loads the bill once beforehand, so that a second load after the tip can be told from the
    // first.
    scene.state().wallet()->ensureTransactions();
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());
    QVERIFY(clickItem(scene.item(u"voiceTipChip_"_s + scene.peers().value(0))));
    tip->setAmountText(u"20"_s);
    scene.save(u"tip_sheet_ready"_s);
    QVERIFY(clickItem(scene.item(u"voiceTipSend"_s)));
    QTRY_VERIFY(scene.item(u"voiceTipConfirm"_s));
    QCOMPARE(scene.text(u"voiceTipConfirmText"_s), u"扣除 20 Nelu币。"_s);
    // Lets the dialog finish opening before the picture and the click.
    QTest::qWait(250);
    scene.save(u"tip_confirm"_s);

    // The dismissed dialog sends nothing.
    QVERIFY(clickItem(scene.item(u"voiceTipCancel"_s)));
    QTRY_VERIFY(!scene.item(u"voiceTipConfirm"_s));
    // Nothing may be written either: an order left in the store would come back as pending on the
    // next opening.
    QVERIFY(scene.store->values().isEmpty());
    QVERIFY(scene.tipRequests().isEmpty());

    // Records what the store holds at the moment the request arrives. Looking afterwards would
    // prove nothing, as a settled order has been removed by then.
    std::optional<QString> storedWhenSent;
    connect(&scene.server(), &StandinServer::requestReceived, this,
            [&scene, &storedWhenSent](const StandinRequest &request) {
                if (request.method == "POST" && request.path == u"/zuvo/voice/tips"_s)
                    storedWhenSent = scene.store->stored(scene.key());
            });
    // Number of bill loads before the tip; the check near the end needs one more than this.
    const int billLoads = scene.server().requestsTo("GET", u"/zuvo/wallet/transactions"_s).size();
    QVERIFY(scene.orderTip(tip, 20));
    // Success closes the sheet by itself, and the message appears on the voice page beneath.
    QTRY_VERIFY(!scene.sheetShown());
    QCOMPARE(SnackBar::of(scene.item(u"voicePage"_s))->text(), u"打赏成功"_s);

    const QList<StandinRequest> sent = scene.tipRequests();
    QCOMPARE(sent.size(), 1);
    const json::object body = sent[0].json.as_object();
    // Stored text and request body must agree character for character, key order included, or a
    // retry would not be the same request.
    QCOMPARE(storedWhenSent, QString::fromStdString(json::serialize(body)));
    QStringList keys;
    for (const auto &entry : body)
        keys.append(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())));
    // The fields in the order they are written. An additional field would fail here as well.
    QCOMPARE(keys,
             QStringList({ u"request_id"_s, u"channel_id"_s, u"recipient_id"_s, u"coins"_s,
                           u"environment"_s }));
    // The request id is sixteen lowercase hexadecimal digits.
    QVERIFY(QRegularExpression(u"^[0-9a-f]{16}$"_s)
                .match(QString::fromStdString(std::string(body.at("request_id").as_string())))
                .hasMatch());
    QCOMPARE(body.at("channel_id").as_string(), scene.hallId().toStdString());
    QCOMPARE(body.at("recipient_id").as_string(), scene.peers().value(0).toStdString());
    QCOMPARE(body.at("coins").as_int64(), 20);
    QVERIFY(!sent[0].header("x-session-token").isEmpty());

    // Once settled, the order leaves the store, so the next opening starts with an empty sheet.
    QVERIFY(!scene.store->stored(scene.key()));
    // The demo balance of 1200 less the 20 coins of the tip.
    QTRY_COMPARE(scene.state().wallet()->balance().coinBalance, 1180);
    QTRY_VERIFY(scene.server().requestsTo("GET", u"/zuvo/wallet/transactions"_s).size()
                > billLoads);
    // The bill must list the tip as its first entry, with the coins as a negative change.
    QTRY_VERIFY(!scene.state().wallet()->transactions().isEmpty()
                && scene.state().wallet()->transactions().first().coinDelta
                    == std::optional<qint64>(-20));
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoiceTipSheet::orderOutcome_data()
{
    QTest::addColumn<StandinReply>("reply");
    QTest::addColumn<QString>("error");
    // Whether the order stays for a retry. It is dropped only where the answer makes certain that
    // nothing was charged.
    QTest::addColumn<bool>("kept");
    const QString unconfirmed = u"结果尚未确认，请重试同一订单，勿重复发起打赏"_s;
    const auto detail = [](int status, const char *text) {
        return StandinReply::json({ { "detail", text } }, status);
    };
    QTest::newRow("too few coins")
        << detail(409, "Nelu币余额不足，未扣款") << u"Nelu币余额不足，未扣款"_s << false;
    QTest::newRow("not in the room")
        << detail(403, "双方必须在同一语音房") << u"双方必须在同一语音房"_s << false;
    QTest::newRow("closed") << detail(503, "打赏暂未开放") << u"打赏暂未开放"_s << false;
    QTest::newRow("excluded") << detail(400, "该用户不可参与打赏") << u"该用户不可参与打赏"_s
                              << false;
    // The server's text is shown, but a 500 does not settle the matter, so the order is kept even
    // though the text says nothing was charged.
    QTest::newRow("server error with detail")
        << detail(500, "服务繁忙，未扣款") << u"服务繁忙，未扣款"_s << true;
    // The same status as "too few coins" but another text: the 409 alone does not decide whether
    // the order is dropped.
    QTest::newRow("refusal of another kind")
        << detail(409, "订单处理中") << u"订单处理中"_s << true;
    // A detail that is not a text cannot be shown, so the general message for an unconfirmed
    // result takes its place.
    QTest::newRow("detail not a text")
        << StandinReply::json({ { "detail", 3 } }, 409) << unconfirmed << true;
    QTest::newRow("no answer") << StandinReply::dropped() << unconfirmed << true;
    QTest::newRow("not settled") << StandinReply::json({ { "status", "pending" } }) << unconfirmed
                                 << true;
    // Settled, but in another environment than the order's, which does not count as a
    // confirmation.
    QTest::newRow("settled elsewhere")
        << StandinReply::json({ { "status", "settled" }, { "environment", "Staging" } })
        << unconfirmed << true;
    QTest::newRow("not an object")
        << StandinReply::json(json::array { "settled" }) << unconfirmed << true;
}

void TstVoiceTipSheet::orderOutcome()
{
    QFETCH(StandinReply, reply);
    QFETCH(QString, error);
    QFETCH(bool, kept);
    Scene scene;
    // Set before the sheet is used, so the first order already meets this reply.
    scene.server().respond("POST", u"/zuvo/voice/tips"_s, reply);
    QVERIFY(scene.enterCall());
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());

    std::optional<QString> storedWhenSent;
    // Notes the stored order as the request comes in, which shows that it was written before it
    // was sent.
    connect(&scene.server(), &StandinServer::requestReceived, this,
            [&scene, &storedWhenSent](const StandinRequest &request) {
                if (request.method == "POST" && request.path == u"/zuvo/voice/tips"_s)
                    storedWhenSent = scene.store->stored(scene.key());
            });
    QVERIFY(scene.orderTip(tip, 40));
    // Both conditions are needed: right after the click the sheet may not be busy yet, and then
    // the error is still empty.
    QTRY_VERIFY(!tip->busy() && !tip->error().isEmpty());
    QVERIFY(!scene.tipRequests().isEmpty());
    const QString sent = QString::fromStdString(json::serialize(scene.tipRequests()[0].json));
    QCOMPARE(storedWhenSent, sent);

    QVERIFY(scene.sheetShown());
    QCOMPARE(tip->error(), error);
    // A kept order must be the very text that was sent; a refused one must have left the store.
    QCOMPARE(scene.store->stored(scene.key()), kept ? std::optional<QString>(sent) : std::nullopt);
    QCOMPARE(tip->pendingOrder().has_value(), kept);
    // The lock on the inputs goes with a kept order, so it cannot be altered before it is retried.
    QCOMPARE(tip->inputLocked(), kept);
    QCOMPARE(tip->buttonText(), kept ? u"重试确认同一订单"_s : u"确认打赏"_s);
    // No outcome in this table may change the balance shown, not even an unclear one.
    QCOMPARE(scene.state().wallet()->balance().coinBalance, 1200);
    if (QByteArray(QTest::currentDataTag()) == "too few coins")
        scene.save(u"tip_sheet_refused"_s);
    if (QByteArray(QTest::currentDataTag()) == "no answer")
        scene.save(u"tip_sheet_unconfirmed"_s);
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoiceTipSheet::storedOrderIsRetriedUnchanged_data()
{
    QTest::addColumn<bool>("ownOrder"); // stored for the signed-in user, else another one
    QTest::newRow("own") << true;
    QTest::newRow("another user's") << false;
}

void TstVoiceTipSheet::storedOrderIsRetriedUnchanged()
{
    QFETCH(bool, ownOrder);
    Scene scene;
    // Left by an unanswered attempt in another call, to a peer of this one.
    const QString peer = scene.peers().value(1);
    // The channel differs from the hall on purpose: the retry must carry the channel of the
    // original order, not that of the current call.
    const QString stored = orderText(u"00ff00ff00ff00ff"_s, u"another-call"_s, peer, 30);
    // The store key contains the user, so an order under another user's key must stay invisible
    // here. It is seeded before the sheet loads.
    scene.store->seed(ownOrder ? scene.key() : VoiceTipOrder::storageKey(u"someone-else"_s),
                      stored);
    QVERIFY(scene.enterCall());
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());
    if (!ownOrder) {
        // The sheet opens empty and editable, as if the store held nothing.
        QVERIFY(!tip->pendingOrder());
        QVERIFY(!scene.item(u"voiceTipPending"_s)->isVisible());
        QVERIFY(scene.item(u"voiceTipAmount"_s)->isEnabled());
        return;
    }

    QCOMPARE(scene.text(u"voiceTipPending"_s),
             u"待确认订单：30 币，接收人 "_s + scene.username(peer) + u"；重试不会重复扣款。"_s);
    QCOMPARE(scene.text(u"voiceTipAmount"_s), u"30"_s);
    QVERIFY(!scene.item(u"voiceTipAmount"_s)->isEnabled());
    // The chip of the other peer is disabled as well; the stored order already names its
    // recipient.
    QVERIFY(!scene.item(u"voiceTipChip_"_s + scene.peers().value(0))->isEnabled());
    QCOMPARE(scene.text(u"voiceTipSend"_s), u"重试确认同一订单"_s);
    scene.save(u"tip_sheet_pending"_s);
    // A locked sheet takes no other recipient or amount.
    tip->chooseRecipient(scene.peers().value(0));
    tip->setAmountText(u"2"_s);
    QCOMPARE(tip->effectiveRecipient(), peer);
    QCOMPARE(tip->amountText(), u"30"_s);

    // The retry goes out at once, without a dialog, exactly as stored.
    QVERIFY(clickItem(scene.item(u"voiceTipSend"_s)));
    QTRY_VERIFY(!scene.sheetShown());
    QCOMPARE(scene.tipRequests().size(), 1);
    // Request id, channel, recipient and coins all come from the store, so the server can
    // recognise the repeated order.
    QCOMPARE(QString::fromStdString(json::serialize(scene.tipRequests()[0].json)), stored);
    QVERIFY(!scene.store->stored(scene.key()));
    // 1200 less the 30 coins of the stored order, taken once.
    QTRY_COMPARE(scene.state().wallet()->balance().coinBalance, 1170);
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoiceTipSheet::unwrittenOrderIsNotSent()
{
    Scene scene;
    QVERIFY(scene.enterCall());
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());
    // Set after the sheet has loaded, so that just the writing of the order fails.
    scene.store->failWrites = true;
    QVERIFY(scene.orderTip(tip, 10));
    QTRY_VERIFY(!tip->busy() && !tip->error().isEmpty());
    QCOMPARE(tip->error(), u"结果尚未确认，请重试同一订单，勿重复发起打赏"_s);
    // If the order went out without being stored, a crash before the answer would lose its request
    // id, and a new attempt could charge again.
    QVERIFY(scene.tipRequests().isEmpty());
    // The order waits in memory and goes out, the same, once it is stored.
    QVERIFY(tip->pendingOrder());
    // Copied now, since the pending order is cleared once the retry succeeds.
    const VoiceTipOrder order = *tip->pendingOrder();
    scene.store->failWrites = false;
    QVERIFY(clickItem(scene.item(u"voiceTipSend"_s)));
    QTRY_VERIFY(!scene.sheetShown());
    // The retry must reuse the request id made at the first attempt, not draw a new one.
    QCOMPARE(QString::fromStdString(json::serialize(scene.tipRequests().value(0).json)),
             order.toText());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoiceTipSheet::orderIsNotSentForAnotherUser()
{
    Scene scene;
    QVERIFY(scene.enterCall());
    QPointer<VoiceTipSheetState> tip = scene.openSheet();
    QVERIFY(tip && tip->tippingOpen());
    // Taken while the user is still signed in; key() needs that user and could not be called after
    // the logout.
    const QString key = scene.key();
    // Keeps the order in the middle of its write, which opens the gap between storing and sending
    // for the logout.
    scene.store->holdWrites = true;
    QVERIFY(scene.orderTip(tip, 10));
    QTRY_VERIFY(tip->busy());
    // The user signs out while the order is being stored.
    awaitTask(scene.state().auth()->logout());
    // The write now completes, and the sheet goes on with a user other than the one who placed the
    // order.
    scene.store->holdWrites = false;
    QTRY_VERIFY(!tip->busy());
    // The order is reported as unconfirmed rather than dropped, the same message as for an
    // unanswered request.
    QCOMPARE(tip->error(), u"结果尚未确认，请重试同一订单，勿重复发起打赏"_s);
    QVERIFY(scene.tipRequests().isEmpty());
    // Stored for its own user, who sees it again on the next opening.
    QCOMPARE(scene.store->stored(key), tip->pendingOrder()->toText());
}

QTEST_MAIN(TstVoiceTipSheet)
#include "tst_voice_tip_sheet.moc"
