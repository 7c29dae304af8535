#include "../reports/reports_fixture.h"
#include "core/widgets/snack_bar.h"
#include "features/profile_sheet/user_profile_sheet.h"
#include "features/profile_sheet/user_profile_sheet_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "started_task.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <boost/json.hpp>

using zuvo::SnackBar;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::SignedInFixture;
using zuvo::testing::StandinReply;
using zuvo::testing::startTask;

namespace {

// Blocking and unblocking go to different APIs: blocking is a PUT to the extension's safety route,
// unblocking a DELETE under /api. Tests count requests by method and path, so the two cannot be
// mixed up.
const QString blockPath = QStringLiteral("/zuvo/safety/users/u2/block");
const QString unblockPath = QStringLiteral("/api/users/u2/block");

// The relationship is a parameter because it decides what the block button offers; "None" gives
// the button that blocks.
boost::json::object xiaohong(const char *relationship = "None")
{
    return { { "_id", "u2" },
             { "username", "小红" },
             { "discriminator", "0427" },
             { "online", true },
             { "status", { { "text", "今天也要加油" }, { "presence", "Busy" } } },
             { "relationship", relationship } };
}

// A window of its own QML engine, the signed-in session and the profile
// sheets opened in it.
struct ProfileView
{
    // The member order is also the order of destruction in reverse: the window goes first, then
    // the engine, and last the fixture whose session the sheets point to.
    SignedInFixture fixture;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    // True while no sheet has been opened. open() replaces it with the flag of the new sheet's
    // task, so it always speaks of the latest sheet.
    std::shared_ptr<bool> closed = std::make_shared<bool>(true);

    ProfileView()
    {
        // A default reply for u2, so a test can open the sheet without any setup. A test that
        // needs another reply registers it after constructing the view and before open().
        fixture.server.respond("GET", QStringLiteral("/api/users/u2"),
                               StandinReply::json(xiaohong()));
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nWindow { width: 480; height: 800; visible: true }",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        // A failed QVERIFY in a constructor would only return from the constructor and let the
        // test run on without a window, so this stops the program instead.
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            qFatal("no window");
    }

    void open(const QString &userId)
    {
        // The task finishes when the sheet is closed, which sets the flag; the tests read it as
        // *closed.
        closed = startTask(
            zuvo::showUserProfileSheet(window->contentItem(), fixture.state.get(), userId));
    }
    // The named item of the sheet once it is visible and has slid in.
    QQuickItem *shown(const QString &name)
    {
        QQuickItem *item = nullptr;
        // Polls for up to 3 seconds, and the found pointer itself serves as the condition. Only
        // visible items count, so an item that exists but is hidden is not found.
        const bool found = QTest::qWaitFor(
            [&] { return (item = findVisibleItems(window->contentItem(), name).value(0)); }, 3000);
        // Clicks go to an item's position, so the slide has to be over before the caller uses the
        // item.
        QTest::qWait(300);
        return found ? item : nullptr;
    }
    bool isShown(const QString &name)
    {
        // Looks once and does not wait. A negative check therefore means something only after
        // shown() has confirmed that the sheet has its content.
        return !findVisibleItems(window->contentItem(), name).isEmpty();
    }
    SnackBar *snackBar()
    {
        // The snack bar is a QML singleton, so it is asked from this view's engine by its
        // registered type id.
        return harness.engine().singletonInstance<SnackBar *>(
            qmlTypeId("Zuvo.Base", 1, 0, "SnackBar"));
    }
};

} // namespace

class TestUserProfileSheet : public QObject
{
    Q_OBJECT

private slots:
    // A user the session does not know is fetched once into the user cache:
    // a progress indicator until then, the user at once the next time.
    void unknownUserFetchedOnce()
    {
        ProfileView view;
        // Takes the place of the constructor's immediate reply. The 200 ms delay leaves a span in
        // which the progress indicator can be seen.
        view.fixture.server.respond("GET", QStringLiteral("/api/users/u2"),
                                    StandinReply::json(xiaohong()).after(200));
        view.open(QStringLiteral("u2"));
        QVERIFY(view.shown(QStringLiteral("profileProgress")));
        QQuickItem *name = view.shown(QStringLiteral("profileName"));
        QVERIFY(name);
        QCOMPARE(name->property("text"), QVariant(QStringLiteral("小红")));
        QVERIFY(!view.isShown(QStringLiteral("profileProgress")));
        QCOMPARE(view.shown(QStringLiteral("profileDiscriminator"))->property("text"),
                 QVariant(QStringLiteral("#0427")));
        // The presence "Busy" in the reply becomes this label, and the dot below is the matching
        // red.
        QCOMPARE(view.shown(QStringLiteral("profilePresence"))->property("text"),
                 QVariant(QStringLiteral("勿扰")));
        QCOMPARE(view.shown(QStringLiteral("profilePresenceDot"))->property("color"),
                 QVariant(QColor(0xFFF44336)));
        QCOMPARE(view.shown(QStringLiteral("profileStatus"))->property("text"),
                 QVariant(QStringLiteral("今天也要加油")));
        QVERIFY(view.fixture.state->derived()->userCache().contains(QStringLiteral("u2")));

        // Clicks the dimmed area above the sheet, which closes it.
        QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(240, 40));
        QTRY_VERIFY(*view.closed);
        view.open(QStringLiteral("u2"));
        QTRY_VERIFY(view.isShown(QStringLiteral("profileName")));
        // Two openings but one request: the second one took the user from the cache checked above.
        QCOMPARE(view.fixture.server.requestsTo("GET", QStringLiteral("/api/users/u2")).size(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // The signed-in user's own sheet has no block or report button.
    void ownProfileHasNoActions()
    {
        ProfileView view;
        const QString self = SignedInFixture::aliceId;
        // The reply has no discriminator and no status, so this test also covers how the sheet
        // leaves out parts that have no value.
        view.fixture.server.respond(
            "GET", QStringLiteral("/api/users/") + self,
            StandinReply::json({ { "_id", self.toStdString() }, { "username", "alice" } }));
        view.open(self);
        // Waiting for the name first makes the negative checks below meaningful, as they would
        // also hold for a sheet that is still loading.
        QVERIFY(view.shown(QStringLiteral("profileName")));
        QVERIFY(!view.isShown(QStringLiteral("profileBlock")));
        QVERIFY(!view.isShown(QStringLiteral("profileReport")));
        QVERIFY(!view.isShown(QStringLiteral("profileDiscriminator")));
        QVERIFY(!view.isShown(QStringLiteral("profileStatus")));
        QVERIFY(view.isShown(QStringLiteral("profileIdChip")));

        QQuickItem *chip = view.shown(QStringLiteral("profileIdChip"));
        QVERIFY(clickItem(chip));
        QCOMPARE(view.snackBar()->text(), QStringLiteral("已复制用户 ID"));
        // The clipboard gets the bare id, with no label or prefix, and copying leaves the sheet
        // open.
        QCOMPARE(QGuiApplication::clipboard()->text(), self);
        QVERIFY(!*view.closed);
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // Blocking asks first: cancelling or tapping outside sends nothing; "屏蔽"
    // sends the block and closes the sheet. Unblocking sends at once.
    void blockAndUnblockRequests()
    {
        ProfileView view;
        view.open(QStringLiteral("u2"));
        // This pointer is used for three clicks. That works because the same sheet stays open
        // until the block is confirmed.
        QQuickItem *block = view.shown(QStringLiteral("profileBlock"));
        QVERIFY(block);
        QCOMPARE(block->property("text"), QVariant(QStringLiteral("屏蔽该用户")));

        QVERIFY(clickItem(block));
        QVERIFY(clickItem(view.shown(QStringLiteral("blockCancel"))));
        QTRY_VERIFY(!view.isShown(QStringLiteral("dialogCard")));
        QVERIFY(clickItem(block));
        QVERIFY(view.shown(QStringLiteral("dialogCard")));
        // The corner of the window lies outside the dialog card, so this dismisses the dialog. The
        // sheet beneath stays open, as the check on closed shows.
        QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!view.isShown(QStringLiteral("dialogCard")));
        // Gives a request sent by mistake time to arrive; without the wait the check for no
        // requests could pass too early.
        QTest::qWait(50);
        QVERIFY(view.fixture.server.requestsTo("PUT", blockPath).isEmpty());
        QVERIFY(!*view.closed);

        QVERIFY(clickItem(block));
        QVERIFY(clickItem(view.shown(QStringLiteral("blockConfirm"))));
        QTRY_VERIFY(*view.closed);
        QCOMPARE(view.fixture.server.requestsTo("PUT", blockPath).size(), 1);
        QCOMPARE(view.snackBar()->text(), QStringLiteral("已屏蔽，其消息已隐藏，平台已收到举报"));
        // The local friend state has to change too, since the reopened sheet chooses its button
        // from it.
        QCOMPARE(view.fixture.state->friends()->relationship(QStringLiteral("u2")),
                 QStringLiteral("Blocked"));

        // Emptied so that the text checked after unblocking cannot be left over from blocking.
        view.snackBar()->clear();
        view.fixture.server.respond("DELETE", unblockPath, StandinReply::json(xiaohong()));
        view.open(QStringLiteral("u2"));
        // Fetched again because this is a new sheet; the earlier pointer belonged to the closed
        // one.
        block = view.shown(QStringLiteral("profileBlock"));
        QCOMPARE(block->property("text"), QVariant(QStringLiteral("解除屏蔽")));
        QVERIFY(clickItem(block));
        // No dialog is clicked in between: the sheet closes straight after the button, once the
        // request has succeeded.
        QTRY_VERIFY(*view.closed);
        QCOMPARE(view.fixture.server.requestsTo("DELETE", unblockPath).size(), 1);
        QCOMPARE(view.snackBar()->text(), QStringLiteral("已解除屏蔽"));
        QVERIFY(!view.fixture.state->friends()->isBlocked(QStringLiteral("u2")));
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // A failed block or unblock says so and leaves the sheet open; a user
    // who blocked the signed-in user can be unblocked.
    void failuresKeepTheSheetOpen()
    {
        ProfileView view;
        view.fixture.server.respond("PUT", blockPath, StandinReply::error(500, "Internal"));
        view.open(QStringLiteral("u2"));
        QVERIFY(clickItem(view.shown(QStringLiteral("profileBlock"))));
        QVERIFY(clickItem(view.shown(QStringLiteral("blockConfirm"))));
        QTRY_COMPARE(view.snackBar()->text(), QStringLiteral("屏蔽失败，请重试"));
        QVERIFY(!*view.closed);

        // Feeds in a relationship event while the sheet is open. The button has to change without
        // reopening, and "BlockedOther" leads to the same unblock label as "Blocked".
        view.fixture.state->events()->route(
            { { "type", "UserRelationship" }, { "user", xiaohong("BlockedOther") } });
        QQuickItem *block = view.shown(QStringLiteral("profileBlock"));
        QTRY_COMPARE(block->property("text"), QVariant(QStringLiteral("解除屏蔽")));
        view.snackBar()->clear();
        // An answer of NoEffect counts as a failure like any other: the message appears and the
        // sheet stays.
        view.fixture.server.respond("DELETE", unblockPath, StandinReply::error(400, "NoEffect"));
        QVERIFY(clickItem(block));
        QTRY_COMPARE(view.snackBar()->text(), QStringLiteral("操作失败，请重试"));
        QVERIFY(!*view.closed);
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // The report form opens above the sheet for the user.
    void reportOpensAboveTheSheet()
    {
        ProfileView view;
        view.open(QStringLiteral("u2"));
        QVERIFY(clickItem(view.shown(QStringLiteral("profileReport"))));
        QQuickItem *preview = view.shown(QStringLiteral("reportPreviewText"));
        QVERIFY(preview);
        // For a user report the preview holds the user's name. The profile's own name is still
        // visible below, so the form was added above the sheet and did not replace it.
        QCOMPARE(preview->property("text"), QVariant(QStringLiteral("小红")));
        QVERIFY(view.isShown(QStringLiteral("profileName")));
        QVERIFY(!*view.closed);
        ZUVO_VERIFY_NO_QML_WARNINGS(view.harness);
    }

    // The rows fix which field wins. Invisible reads as offline even with online true, and Idle
    // reads as away even with online false; the online flag decides only when there is no
    // presence.
    void presenceLabels_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("offline") << QByteArray(R"({"_id":"u","username":"a"})")
                                 << QStringLiteral("离线");
        QTest::newRow("invisible") << QByteArray(
            R"({"_id":"u","username":"a","online":true,"status":{"presence":"Invisible"}})")
                                   << QStringLiteral("离线");
        QTest::newRow("idle") << QByteArray(
            R"({"_id":"u","username":"a","online":false,"status":{"presence":"Idle"}})")
                              << QStringLiteral("离开");
        QTest::newRow("online") << QByteArray(R"({"_id":"u","username":"a","online":true})")
                                << QStringLiteral("在线");
    }
    void presenceLabels()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QCOMPARE(zuvo::UserProfileSheetState::labelFor(
                     zuvo::StoatUser::fromJson(boost::json::parse(json.toStdString()).as_object())),
                 label);
        // No user at all, as before the fetch has answered, also reads as offline.
        QCOMPARE(zuvo::UserProfileSheetState::labelFor(std::nullopt), QStringLiteral("离线"));
    }
};

QTEST_MAIN(TestUserProfileSheet)
#include "tst_user_profile_sheet.moc"
