#include "await_task.h"
#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/members/member_list_model.h"
#include "features/members/member_moderation.h"
#include "features/members/role_assign_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <functional>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// Matches the username, not a nickname, and returns the first hit. An unknown name gives an empty
// id.
QString userNamed(AppState &state, const QString &name)
{
    for (const StoatUser &user : state.derived()->allUsers()) {
        if (user.username() == name)
            return user.id();
    }
    return {};
}

// The space the demo account owns.
QString ownSpace(AppState &state)
{
    // The owner id is compared with the signed-in user's id and the first match wins. With no
    // owned space the result is an empty string.
    for (const StoatServer &space : state.derived()->spaceList()) {
        if (space.ownerId() == state.derived()->selfId())
            return space.id();
    }
    return {};
}

// Members are kept per space, so the key joins the space and the user. A null result means the
// user is not a member, which is how the tests see that a kick or a ban took effect. Call it again
// after an action instead of keeping the pointer, because the action reloads the snapshot.
const StoatMember *memberOf(AppState &state, const QString &spaceId, const QString &userId)
{
    return state.derived()->members().find(ReadySnapshot::memberKey(spaceId, userId));
}

json::value bodyOf(const StandinRequest &request)
{
    return request.json;
}

// A fixed time for the moderation clock, so the end of a timeout is a known text: 04:30:00 plus
// 600 seconds is 04:40:00, the value the timeout row expects.
const QDateTime clockStart = QDateTime(QDate(2026, 5, 1), QTime(4, 30), Qt::UTC);

} // namespace

using Action = std::function<QCoro::Task<void>(MemberModeration &, MemberTarget)>;
// Test data columns keep their values through Qt's meta-type system, so the function type is
// declared to it before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Action)

// Moderation of the demo account's own space against the stand-in: each
// request, the Ready reload after it, the notice, and the flows of the
// sheet as a person meets them.
class TestMemberModeration : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        // The member column holds a username. The pathEnd column is the part between the space id
        // and the user id. An empty body means that the request body is not compared.
        QTest::addColumn<QString>("member");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathEnd");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("notice");

        // The input has spaces on both sides and the expected body holds the trimmed name. The
        // empty remove list is part of the expected body too.
        QTest::newRow("nickname") << u"陈大文"_s << Action([](MemberModeration &m, MemberTarget t) {
            return m.saveNickname(t, u"  小陈 "_s);
        }) << QByteArray("PATCH") << u"/members/"_s
                                  << uR"({"nickname":"小陈","remove":[]})"_s << u"昵称已更新"_s;
        // Clearing sends a removal, not an empty nickname.
        QTest::newRow("nickname cleared")
            << u"林小雨"_s << Action([](MemberModeration &m, MemberTarget t) {
                   // Three spaces trim to nothing, which counts as clearing.
                   return m.saveNickname(t, u"   "_s);
               })
            << QByteArray("PATCH") << u"/members/"_s << uR"({"remove":["Nickname"]})"_s
            << u"已恢复用户名"_s;
        // The action takes a length in seconds, while the request carries the end as a UTC time
        // with milliseconds.
        QTest::newRow("timeout") << u"陈大文"_s << Action([](MemberModeration &m, MemberTarget t) {
            return m.timeOut(t, 600);
        }) << QByteArray("PATCH") << u"/members/"_s
                                 << uR"({"timeout":"2026-05-01T04:40:00.000Z"})"_s
                                 << u"已禁言 陈大文"_s;
        QTest::newRow("timeout removed")
            << u"王芳"_s
            << Action([](MemberModeration &m, MemberTarget t) { return m.removeTimeout(t); })
            << QByteArray("PATCH") << u"/members/"_s << uR"({"remove":["Timeout"]})"_s
            << u"已解除 王芳 的禁言"_s;
        QTest::newRow("kick") << u"王芳"_s << Action([](MemberModeration &m, MemberTarget t) {
            return m.kick(t);
        }) << QByteArray("DELETE")
                              << u"/members/"_s << QString() << u"已踢出 王芳"_s;
        // The member is looked up by the username 林小雨 but the notice reads 小雨, so the two names
        // must not be swapped in this row.
        QTest::newRow("ban") << u"林小雨"_s
                             << Action([](MemberModeration &m, MemberTarget t) { return m.ban(t); })
                             << QByteArray("PUT") << u"/bans/"_s << QString() << u"已封禁 小雨"_s;
    }
    void requests()
    {
        QFETCH(QString, member);
        QFETCH(Action, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, pathEnd);
        QFETCH(QString, body);
        QFETCH(QString, notice);

        DemoSession demo;
        AppState &state = demo.state();
        const QString spaceId = ownSpace(state);
        const QString userId = userNamed(state, member);
        // Both ids go into the request path below. A name missing from the demo data stops the
        // test here and not in a confusing path mismatch.
        QVERIFY(!spaceId.isEmpty() && !userId.isEmpty());

        MemberModeration moderation;
        moderation.setSession(&state);
        moderation.setServerId(spaceId);
        moderation.setClock([] { return clockStart; });
        QSignalSpy notices(&moderation, &MemberModeration::notice);
        // The target is taken while the member is still in the snapshot; after a kick or a ban
        // there is no entry left to look up.
        const std::optional<MemberTarget> target = moderation.target(userId);
        QVERIFY(target);
        // Cleared after the setup, so the later count holds just the requests of the action. The
        // number of web sockets opened so far is noted as well, since a reload shows as a higher
        // number.
        demo.server().clearRequests();
        const int linksBefore = demo.server().webSocketsOpened();

        awaitTask(action(moderation, *target));

        // For a ban this reads /api/servers/, the space id, /bans/ and then the user id.
        const QString path = u"/api/servers/"_s + spaceId + pathEnd + userId;
        const QList<StandinRequest> sent = demo.server().requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        // Bodies are compared as parsed JSON, so key order and spacing do not matter. Kick and ban
        // have an empty body column and skip this.
        if (!body.isEmpty())
            QCOMPARE(bodyOf(sent.first()), json::parse(body.toStdString()));
        // The Ready snapshot was loaded again before the notice.
        QVERIFY(demo.server().webSocketsOpened() > linksBefore);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), notice);

        // The text search is case-sensitive: Nickname with a capital occurs in the removal body,
        // nickname in lower case in the body that sets one. The two timeout rows match neither
        // branch and get no check of the member here. Kick and ban expect the member to be gone.
        const StoatMember *after = memberOf(state, spaceId, userId);
        if (method == "PATCH" && body.contains(u"Nickname"_s))
            QVERIFY(after && !after->nickname());
        else if (method == "PATCH" && body.contains(u"nickname"_s))
            QCOMPARE(after->nickname().value_or(QString()), u"小陈"_s);
        else if (method != "PATCH")
            QVERIFY(!after);
    }

    void failureNotice()
    {
        DemoSession demo;
        AppState &state = demo.state();
        const QString spaceId = ownSpace(state);
        const QString userId = userNamed(state, u"陈大文"_s);
        // The path is a pattern, so the 403 reply applies whatever ids the demo data has.
        demo.server().respond("DELETE", u"/api/servers/:server/members/:user"_s,
                              StandinReply::error(403, "MissingPermission"));
        MemberModeration moderation;
        moderation.setSession(&state);
        moderation.setServerId(spaceId);
        QSignalSpy notices(&moderation, &MemberModeration::notice);
        awaitTask(moderation.kick(*moderation.target(userId)));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"操作失败，请重试"_s);
        // A refused kick must leave the member in the snapshot.
        QVERIFY(memberOf(state, spaceId, userId));
    }

    void roleAssignment()
    {
        DemoSession demo;
        AppState &state = demo.state();
        const QString spaceId = ownSpace(state);
        const QString userId = userNamed(state, u"王芳"_s);
        // MemberModeration is needed here to build the target; the role request itself is sent by
        // RoleAssignState.
        MemberModeration moderation;
        moderation.setSession(&state);
        moderation.setServerId(spaceId);

        RoleAssignState roles;
        roles.setSession(&state);
        roles.setTarget(*moderation.target(userId));
        // The owner may give every role, largest rank number first.
        QCOMPARE(roles.roles()->rowCount(), 2);
        QCOMPARE(roles.roles()->index(0).data().toString(), u"书友"_s);
        QVERIFY(roles.roles()->index(0).data(RoleChoiceModel::SelectedRole).toBool());
        const QString leadId = roles.roles()->index(1).data(RoleChoiceModel::RoleIdRole).toString();
        // The member already holds the first role, which is the selected row, so toggling the
        // second one adds to it and makes two.
        roles.toggle(leadId);
        QCOMPARE(roles.selectedCount(), 2);

        // A refusal keeps the sheet and the selection.
        demo.server().respond("PATCH", u"/api/servers/:server/members/:user"_s,
                              StandinReply::error(500, "InternalError"));
        // Both spies stay connected across the two saves below. A single saved signal at the end
        // therefore also shows that the refused save did not emit it.
        QSignalSpy notices(&roles, &RoleAssignState::notice);
        QSignalSpy saved(&roles, &RoleAssignState::saved);
        awaitTask(roles.saveTask());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"保存失败，请重试"_s);
        QVERIFY(!roles.saving());
        QCOMPARE(roles.selectedCount(), 2);

        // Takes the place of the 500 reply, so the same request now succeeds with an empty object.
        demo.server().route("PATCH", u"/api/servers/:server/members/:user"_s,
                            [](const StandinRequest &) { return StandinReply::json({}); });
        // The refused request was recorded too; without clearing, the count below would be 2.
        demo.server().clearRequests();
        awaitTask(roles.saveTask());
        QCOMPARE(saved.size(), 1);
        const QList<StandinRequest> sent = demo.server().requestsTo(
            "PATCH", u"/api/servers/"_s + spaceId + u"/members/"_s + userId);
        QCOMPARE(sent.size(), 1);
        // The request carries the full selection and not just the change: two ids, with the
        // toggled role at index 1.
        const json::array sentRoles = sent.first().json.as_object().at("roles").as_array();
        QCOMPARE(sentRoles.size(), 2u);
        QCOMPARE(QString::fromStdString(std::string(sentRoles.at(1).as_string())), leadId);
    }

    // The drawer as a person uses it: a long press on a member, the sheet,
    // then the timeout picker; the end counts from the tap, not from when
    // the picker opened. Then a kick through its confirmation.
    void drawerFlows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One window serves the whole sequence, once per theme: timeout, kick, nickname, roles,
    // profile. The steps share one server and one request log, so their order matters.
    void drawerFlows()
    {
        QFETCH(bool, dark);
        DemoSession demo;
        AppState &state = demo.state();
        // The QML below names AppState as its session, so the instance is set before the component
        // is created.
        AppState::setInstance(&state);
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        const QString spaceId = ownSpace(state);

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 360; height: 640; visible: true\n"
                          "  color: ZuvoTheme.surface\n"
                          "  MemberDrawer { width: 280; height: parent.height; session: AppState;"
                          "    serverId: \""
                              + spaceId.toUtf8()
                              + "\" }\n"
                                "  SnackBarHost { anchors.fill: parent } }",
                          QUrl(u"qrc:/test/DrawerWindow.qml"_s));
        // Declared after the harness, so the window is destroyed before the engine that created
        // it.
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *moderation = window->findChild<MemberModeration *>(u"memberModeration"_s);
        QVERIFY(moderation);
        // Whole minutes from now, so the timeout set below is still running.
        QDateTime now = QDateTime::currentDateTimeUtc();
        // Drops seconds and milliseconds. If the real time is 10:07:42 the clock starts at
        // 10:07:00, and the end expected below is eleven minutes later, 10:18:00, still more than
        // ten minutes ahead.
        now.setTime(QTime(now.time().hour(), now.time().minute()));
        const QDateTime pickerOpened = now;
        // The clock captures now by reference, so changing the variable later moves the time that
        // MemberModeration reads.
        moderation->setClock([&now] { return now; });
        // Writes a picture when ZUVO_PNG_DIR is set and does nothing otherwise. The wait gives
        // animations time to finish before the grab. The theme is part of the file name, so the
        // light and dark runs do not overwrite each other.
        const auto save = [&](const QString &name) {
            if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
                QTest::qWait(350);
                window->grabWindow().save(folder + u"/"_s + name + (dark ? u"_dark"_s : u"_light"_s)
                                          + u".png"_s);
            }
        };
        save(u"member_drawer"_s);

        const QString chen = userNamed(state, u"陈大文"_s);
        QQuickItem *tile = findItem(window.get(), u"memberTile_"_s + chen);
        QVERIFY(tile);
        // Invoked by name, so the test need not hold a simulated press for the length of a long
        // press.
        QVERIFY(QMetaObject::invokeMethod(tile, "pressAndHold"));
        QQuickItem *timeoutRow = nullptr;
        // The row may not exist until the sheet has been built, so the lookup runs again on each
        // poll and assigns the pointer inside the condition.
        QTRY_VERIFY((timeoutRow = findItem(window.get(), u"manageTimeout"_s))
                    && timeoutRow->isVisible());
        QTest::qWait(300); // the sheet slides in
        save(u"member_manage_sheet"_s);
        QVERIFY(clickItem(timeoutRow));
        QQuickItem *tenMinutes = nullptr;
        QTRY_VERIFY((tenMinutes = findItem(window.get(), u"timeout_600"_s))
                    && tenMinutes->isVisible());
        QTest::qWait(300); // the sheet slides in
        now = now.addSecs(60); // a minute passes before the choice
        demo.server().clearRequests();
        QVERIFY(clickItem(tenMinutes));
        const QString memberPath = u"/api/servers/"_s + spaceId + u"/members/"_s + chen;
        QTRY_COMPARE(demo.server().requestsTo("PATCH", memberPath).size(), 1);
        // The opening time plus the 60 seconds that passed plus the chosen 600. An end counted
        // from the opening would be one minute earlier and fail the comparison.
        const QString end = pickerOpened.addSecs(60 + 600).toString(Qt::ISODateWithMs);
        QCOMPARE(demo.server().requestsTo("PATCH", memberPath).first().json,
                 json::parse(uR"({"timeout":"%1"})"_s.arg(end).toStdString()));
        // The reload shows the timer on the row.
        QTRY_VERIFY(findItem(window.get(), u"memberTile_"_s + chen)
                        ->findChild<QQuickItem *>(u"memberTimedOut"_s)
                        ->isVisible());

        const QString wang = userNamed(state, u"王芳"_s);
        QVERIFY(QMetaObject::invokeMethod(findItem(window.get(), u"memberTile_"_s + wang),
                                          "pressAndHold"));
        QQuickItem *kickRow = nullptr;
        QTRY_VERIFY((kickRow = findItem(window.get(), u"manageKick"_s)) && kickRow->isVisible()
                    && kickRow->window());
        QTest::qWait(300);
        QVERIFY(clickItem(kickRow));
        QQuickItem *confirm = nullptr;
        QTRY_VERIFY((confirm = findItem(window.get(), u"confirmMemberAccept"_s))
                    && confirm->isVisible());
        save(u"member_kick_confirm"_s);
        QVERIFY(clickItem(confirm));
        QTRY_COMPARE(demo.server()
                         .requestsTo("DELETE", u"/api/servers/"_s + spaceId + u"/members/"_s + wang)
                         .size(),
                     1);
        // The reload leaves the member out of the list.
        auto *members = window->findChild<QAbstractItemModel *>(u"memberListModel"_s);
        QVERIFY(members);
        // Searches from row 0 for one exact match of the user id, and repeats until the reload has
        // taken the row out.
        QTRY_VERIFY(members
                        ->match(members->index(0, 0), MemberListModel::UserIdRole, wang, 1,
                                Qt::MatchExactly)
                        .isEmpty());

        // A new nickname through its dialog.
        const auto openRow = [&](const QString &userId, const QString &row) -> QQuickItem * {
            // Each failed step returns null. QVERIFY cannot be used here because it leaves with a
            // plain return, while this lambda must return a pointer; the callers put QVERIFY
            // around the result instead.
            if (!QMetaObject::invokeMethod(findItem(window.get(), u"memberTile_"_s + userId),
                                           "pressAndHold"))
                return nullptr;
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (item = findItem(window.get(), row)) && item->isVisible(); }))
                return nullptr;
            QTest::qWait(300); // the sheet slides in
            return clickItem(item) ? item : nullptr;
        };
        QVERIFY(openRow(chen, u"manageNickname"_s));
        QQuickItem *nickname = nullptr;
        QTRY_VERIFY((nickname = findItem(window.get(), u"nicknameField"_s))
                    && nickname->isVisible());
        nickname->setProperty("text", u"大文"_s);
        save(u"member_nickname_dialog"_s);
        QVERIFY(clickItem(findItem(window.get(), u"nicknameSave"_s)));
        // The log was last cleared before the timeout was chosen, so this path now has two
        // requests, first the timeout and then the nickname. The check below takes the last one.
        QTRY_COMPARE(demo.server().requestsTo("PATCH", memberPath).size(), 2);
        QCOMPARE(demo.server().requestsTo("PATCH", memberPath).last().json,
                 json::parse(R"({"nickname":"大文","remove":[]})"));

        // Roles: the sheet saves the selection; the notice follows.
        const QString lin = userNamed(state, u"林小雨"_s);
        // Connected before the sheet opens, so the notice of the role save cannot be missed. The
        // wait further down tests for an empty list first, because last() needs an element.
        QSignalSpy notices(moderation, &MemberModeration::notice);
        QVERIFY(openRow(lin, u"manageRoles"_s));
        QQuickItem *saveButton = nullptr;
        QTRY_VERIFY((saveButton = findItem(window.get(), u"roleSave"_s))
                    && saveButton->isVisible());
        QTest::qWait(300);
        save(u"member_role_sheet"_s);
        QVERIFY(clickItem(saveButton));
        QTRY_COMPARE(demo.server()
                         .requestsTo("PATCH", u"/api/servers/"_s + spaceId + u"/members/"_s + lin)
                         .size(),
                     1);
        QTRY_VERIFY(!notices.isEmpty() && notices.last().first().toString() == u"角色已更新"_s);

        // A tap opens the member's profile.
        QTRY_VERIFY(!findItem(window.get(), u"roleAssignSheet"_s));
        // The wait for the role sheet to disappear has to come first, since a sheet still lying
        // over the list could take this click.
        QVERIFY(clickItem(findItem(window.get(), u"memberTile_"_s + lin)));
        QQuickItem *profileName = nullptr;
        QTRY_VERIFY((profileName = findItem(window.get(), u"profileName"_s))
                    && profileName->property("text").toString() == u"林小雨"_s);

        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The state comes from demo, which ends with this function, so the global instance is
        // cleared before that.
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestMemberModeration)
#include "tst_member_moderation.moc"
