#include "demo_session.h"
#include "features/spaces/ban_list_model.h"
#include "features/spaces/category_operation.h"
#include "features/spaces/channel_operation.h"
#include "features/spaces/invite_list_model.h"
#include "features/spaces/notify_level_model.h"
#include "features/spaces/role_list_model.h"
#include "features/spaces/role_operation.h"
#include "features/spaces/space_menu_model.h"
#include "features/spaces/space_operation.h"
#include "home_test_utils.h"
#include "standin_server.h"
#include "standin_spaces.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using zuvo::AppState;
using zuvo::testing::DemoSession;
using zuvo::testing::StandinReply;

namespace json = boost::json;

namespace {

// The two seeded spaces stand for the two roles the demo account can have: it is a plain member of
// the first and the owner of the second.
const QString official = QStringLiteral("ZUVO 官方社区");
const QString club = QStringLiteral("周末读书会");

// The outcome an operation reported: ok, notice.
struct Outcome
{
    bool ok = false;
    QString notice;
};

// Takes the oldest unread finished() emission out of the spy, so one spy can serve several
// operations in a row. After five seconds without one it returns a failed outcome with a marker
// notice, which makes the caller's comparison fail with a readable text.
Outcome awaitOutcome(QSignalSpy &finished)
{
    // The spy is checked before waiting because wait() notices new emissions only; a signal that
    // has already come would otherwise cost the full timeout.
    if (finished.isEmpty() && !finished.wait(5000))
        return { false, QStringLiteral("<no outcome>") };
    const QList<QVariant> arguments = finished.takeFirst();
    return { arguments.at(0).toBool(), arguments.at(1).toString() };
}

// Reads the titles in the order they were sent. A body without "categories" makes at() throw, so a
// write of some other kind cannot pass for an empty list.
QStringList categoryTitles(const json::value &body)
{
    QStringList titles;
    for (const json::value &category : body.at("categories").as_array())
        titles.append(QString::fromStdString(std::string(category.at("title").as_string())));
    return titles;
}

// Gives the demo account a role with these rights in the space, then
// reloads the snapshot.
void grantRights(DemoSession &demo, const QString &spaceId, std::int64_t bits)
{
    auto &spaces = demo.demo().spaces();
    const QString roleId = zuvo::testing::StandinSpaces::newId();
    json::object &space = spaces.servers[spaceId.toStdString()].as_object();
    // The role gets rank 2 whatever its rights are, and roleHierarchy() depends on that number.
    // The space must already hold a "roles" object, since as_object() does not create one.
    space["roles"].as_object()[roleId.toStdString()]
        = json::object { { "name", "助手" }, { "rank", 2 }, { "permissions", bits } };
    for (json::value &member : spaces.members[spaceId.toStdString()].as_array()) {
        json::object &object = member.as_object();
        // Replaces the account's role list instead of extending it, so the new role is the only
        // one it holds in this space afterwards.
        if (object.at("_id").at("user").as_string() == demo.demo().world().selfId.toStdString())
            object["roles"] = json::array { roleId.toStdString() };
    }
    zuvo::testing::awaitTask(demo.state().auth()->refreshReady());
}

} // namespace

class TestSpaceActions : public QObject
{
    Q_OBJECT

private slots:
    // Which items the space menu shows, by ownership and rights.
    void spaceMenuItems_data()
    {
        QTest::addColumn<QString>("space");
        QTest::addColumn<qint64>("rights"); // granted through a role; 0: none
        QTest::addColumn<QStringList>("actions");
        // The items that ownership and rights do not affect. They come first in each expected
        // list, and the comparison is sensitive to order.
        const QStringList everyone = zuvo::testing::strings({ "invite", "publicId", "notify" });
        // `+` binds tighter than `<<`, so the two lists are joined before the result is streamed
        // into the row as one value.
        QTest::newRow("owner") << club << qint64(0)
                               << everyone
                + zuvo::testing::strings({ "createChannel", "createCategory", "rename", "icon",
                                           "banner", "invites", "delete", "roles", "bans",
                                           "auditLog" });
        QTest::newRow("member") << official << qint64(0)
                                << everyone + zuvo::testing::strings({ "leave" });
        QTest::newRow("member who manages roles")
            << official << (qint64(1) << 3)
            << everyone + zuvo::testing::strings({ "leave", "roles" });
        // Two separate bits, 7 and 40, unlock two separate items. The shifts use qint64 because
        // bit 40 does not fit into a 32-bit int.
        QTest::newRow("member who bans and reads the log")
            << official << ((qint64(1) << 7) | (qint64(1) << 40))
            << everyone + zuvo::testing::strings({ "leave", "bans", "auditLog" });
    }
    void spaceMenuItems()
    {
        QFETCH(QString, space);
        QFETCH(qint64, rights);
        QFETCH(QStringList, actions);
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), space);
        // Granted before the menu is bound, so the menu sees the rights from the start. With 0 the
        // step is skipped, and the member row runs without the extra role.
        if (rights)
            grantRights(demo, spaceId, rights);
        zuvo::SpaceMenuModel menu;
        QAbstractItemModelTester tester(&menu);
        menu.setSession(&demo.state());
        menu.setServerId(spaceId);
        QCOMPARE(menu.actions(), actions);
        QCOMPARE(menu.owner(), space == club);
    }

    // "创建" is refused while its request runs, so a double click makes one
    // channel; a failure clears busy and reports, the input is the
    // caller's to keep.
    void creatingAChannelIsGuardedWhileBusy()
    {
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), club);
        const QString path = QStringLiteral("/api/servers/%1/channels").arg(spaceId);
        zuvo::SpaceOperation operation;
        operation.setSession(&demo.state());
        QSignalSpy finished(&operation, &zuvo::SpaceOperation::finished);

        // A blank name is turned down before a request is made, so the operation does not become
        // busy and finished() is not awaited.
        QVERIFY(!operation.createChannel(spaceId, QStringLiteral("   "), false));
        QVERIFY(!operation.busy());
        QVERIFY(operation.createChannel(spaceId, QStringLiteral(" 新频道 "), true));
        QVERIFY(operation.busy());
        // Refused because the previous call has not returned to the event loop yet. The request
        // count of 1 further down shows that neither this call nor the blank one reached the
        // server.
        QVERIFY(!operation.createChannel(spaceId, QStringLiteral("新频道"), true));
        const Outcome created = awaitOutcome(finished);
        QVERIFY(created.ok);
        QVERIFY(!operation.busy());
        QCOMPARE(demo.server().requestsTo("POST", path).size(), 1);
        const json::value body = demo.server().requestsTo("POST", path).first().json;
        // The name was entered with spaces around it and is sent trimmed; the `true` argument
        // became the type "Voice".
        QCOMPARE(body.at("name").as_string(), "新频道");
        QCOMPARE(body.at("type").as_string(), "Voice");
        // The reloaded snapshot has it.
        bool listed = false;
        // Read without further waiting: finished() must not come before the snapshot that contains
        // the new channel has been loaded.
        for (const zuvo::StoatChannel &channel : demo.state().derived()->serverChannels(spaceId))
            listed = listed || channel.name() == QStringLiteral("新频道");
        QVERIFY(listed);

        // Scripted after the first creation has succeeded, so this error meets the second one. The
        // path is the same as before.
        demo.server().respond("POST", path, StandinReply::error(500, "InternalError"));
        QVERIFY(operation.createChannel(spaceId, QStringLiteral("再来一个"), false));
        const Outcome failed = awaitOutcome(finished);
        QVERIFY(!failed.ok);
        QCOMPARE(failed.notice, QStringLiteral("创建失败，请重试"));
        QVERIFY(!operation.busy());
    }

    // Category edits started back to back are written one after the other,
    // each on the newest list: nothing is dropped, nothing resurrected.
    void categoryEditsAreSerialised()
    {
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), club);
        const QString path = QStringLiteral("/api/servers/%1").arg(spaceId);
        // Two separate operations on one session, as two dialogs would have. The order of the
        // writes therefore cannot rest on the state of either object and has to be kept by
        // something they share.
        zuvo::CategoryOperation first;
        zuvo::CategoryOperation second;
        first.setSession(&demo.state());
        second.setSession(&demo.state());
        QSignalSpy firstDone(&first, &zuvo::CategoryOperation::finished);
        QSignalSpy secondDone(&second, &zuvo::CategoryOperation::finished);

        QVERIFY(first.createCategory(spaceId, QStringLiteral("甲")));
        // Started while the first edit is still under way. Had it worked from the list at this
        // moment, its write would hold 乙 alone and wipe out 甲.
        QVERIFY(second.createCategory(spaceId, QStringLiteral("乙")));
        QVERIFY(awaitOutcome(firstDone).ok);
        QVERIFY(awaitOutcome(secondDone).ok);
        auto writes = demo.server().requestsTo("PATCH", path);
        QCOMPARE(writes.size(), 2);
        QCOMPARE(categoryTitles(writes[1].json), (zuvo::testing::strings({ "甲", "乙" })));

        // A copy, not a reference: the ids are used for the next two edits, while the snapshot
        // they came from gets replaced.
        const QList<zuvo::StoatCategory> now
            = demo.state().derived()->servers().find(spaceId)->categories();
        QCOMPARE(now.size(), 2);
        QVERIFY(first.deleteCategory(spaceId, now[0].id()));
        QVERIFY(second.renameCategory(spaceId, now[1].id(), QStringLiteral("乙二")));
        QVERIFY(awaitOutcome(firstDone).ok);
        QVERIFY(awaitOutcome(secondDone).ok);
        // The server's record is cumulative, so the second pair of writes sits at indexes 2 and 3.
        // The last one holds 乙二 alone, which means the rename did not bring the deleted 甲 back.
        writes = demo.server().requestsTo("PATCH", path);
        QCOMPARE(writes.size(), 4);
        QCOMPARE(categoryTitles(writes[3].json), zuvo::testing::strings({ "乙二" }));
        QCOMPARE(demo.state().derived()->servers().find(spaceId)->categories().size(), 1);

        // A new category's id is the time in milliseconds in base 36; two
        // made in the same millisecond differ.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC);
        // Digits run 0-9 then a-z. 1,700,000,000,000 divided by 36^7 gives 21, which is "l"; at
        // the other end the last two digits stand for 80 = 2 * 36 + 8, hence "28".
        QCOMPARE(zuvo::CategoryOperation::newCategoryId(at, {}), QStringLiteral("loyw3v28"));
        const zuvo::StoatCategory taken(
            zuvo::StoatCategory::Fields { QStringLiteral("loyw3v28"), QStringLiteral("甲"), {} });
        // With that id taken, the next number is tried: 81 = 2 * 36 + 9, so the ending becomes
        // "29".
        QCOMPARE(zuvo::CategoryOperation::newCategoryId(at, { taken }), QStringLiteral("loyw3v29"));
    }

    // A channel created inside a category is appended to that category.
    void aChannelCreatedInACategoryIsPlacedThere()
    {
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), official);
        zuvo::CategoryOperation operation;
        operation.setSession(&demo.state());
        QSignalSpy finished(&operation, &zuvo::CategoryOperation::finished);
        // The category is addressed by its id and not by its title; the final `true` asks for a
        // voice channel.
        QVERIFY(operation.createChannelIn(spaceId, QStringLiteral("cat-voice"),
                                          QStringLiteral("第二语音厅"), true));
        const Outcome outcome = awaitOutcome(finished);
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.notice, QStringLiteral("频道「第二语音厅」已创建"));
        const auto categories = demo.state().derived()->servers().find(spaceId)->categories();
        // The voice category had one channel, 语音大厅, and now has two. The text category keeps its
        // three, so the new channel went to the requested place only.
        QCOMPARE(categories[1].channelIds().size(), 2);
        QCOMPARE(categories[0].channelIds().size(), 3);
    }

    // Creating a role: without a colour one request; with one, a second
    // request sets it; a refused colour still counts as created (a retry
    // would make a second role) and says so; a refused creation reports.
    void creatingARole_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("colourStatus"); // 0: not scripted
        QTest::addColumn<int>("createStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("colourRequests");
        QTest::newRow("plain") << QString() << 0 << 0 << true
                               << QStringLiteral("角色「版主」已创建") << 0;
        QTest::newRow("coloured") << QStringLiteral("#FF8800") << 0 << 0 << true
                                  << QStringLiteral("角色「版主」已创建") << 1;
        QTest::newRow("colour refused") << QStringLiteral("#FF8800") << 500 << 0 << true
                                        << QStringLiteral("角色已创建，但颜色设置失败") << 1;
        // A colour is given, but with the creation refused there is no role to apply it to, so no
        // colour request is expected.
        QTest::newRow("refused") << QStringLiteral("#FF8800") << 0 << 403 << false
                                 << QStringLiteral("创建失败，请重试") << 0;
    }
    void creatingARole()
    {
        QFETCH(QString, colour);
        QFETCH(int, colourStatus);
        QFETCH(int, createStatus);
        QFETCH(bool, ok);
        QFETCH(QString, notice);
        QFETCH(int, colourRequests);
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), club);
        const QString rolesPath = QStringLiteral("/api/servers/%1/roles").arg(spaceId);
        if (createStatus)
            demo.server().respond("POST", rolesPath, StandinReply::error(createStatus, "Missing"));
        // The new role's id is not known until the server has made it, so the failure is scripted
        // for the `:role` placeholder and not for a fixed path.
        if (colourStatus)
            demo.server().respond("PATCH", rolesPath + QStringLiteral("/:role"),
                                  StandinReply::error(colourStatus, "InternalError"));
        zuvo::RoleListModel roles;
        QAbstractItemModelTester tester(&roles);
        roles.setSession(&demo.state());
        roles.setServerId(spaceId);
        const int before = roles.count();
        zuvo::RoleOperation operation;
        operation.setSession(&demo.state());
        QSignalSpy changed(&operation, &zuvo::RoleOperation::changed);
        QSignalSpy finished(&operation, &zuvo::RoleOperation::finished);
        // Ties the list to the operation. The count is compared right after finished() without
        // polling, so changed() and the reload it triggers have to take effect before that signal
        // arrives.
        connect(&operation, &zuvo::RoleOperation::changed, &roles, &zuvo::RoleListModel::reload);

        // The rank is passed as the text of an input field and has to reach the server as the
        // integer 5; the name is trimmed on the way.
        QVERIFY(
            operation.createRole(spaceId, QStringLiteral(" 版主 "), colour, QStringLiteral("5")));
        const Outcome outcome = awaitOutcome(finished);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.notice, notice);
        // A refused colour still counts as a change, because the role exists and the list has to
        // show it. A refused creation emits nothing.
        QCOMPARE(changed.size(), ok ? 1 : 0);
        QCOMPARE(roles.count(), before + (ok ? 1 : 0));
        QCOMPARE(demo.server().requestsTo("POST", rolesPath).size(), 1);
        QCOMPARE(demo.server().requestsTo("POST", rolesPath).first().json.at("rank").as_int64(), 5);
        // Counted by path prefix, since the generated role id is not known here. Each matching
        // request adds 1, as the bool converts to int.
        int patches = 0;
        for (const auto &request : demo.server().requests())
            patches += request.method == "PATCH" && request.path.startsWith(rolesPath);
        QCOMPARE(patches, colourRequests);
        if (ok) {
            const QModelIndex last = roles.index(roles.count() - 1);
            QCOMPARE(roles.data(last, zuvo::RoleListModel::NameRole).toString(),
                     QStringLiteral("版主"));
            // When the colour was refused, the role is listed without one instead of showing the
            // colour that was asked for.
            QCOMPARE(roles.data(last, zuvo::RoleListModel::ColourTextRole).toString(),
                     colourStatus ? QString() : colour);
        }
    }

    // Who may edit which role: the owner every one; a member only those
    // below their own highest role; the suggested rank is one below it.
    void roleHierarchy()
    {
        DemoSession demo;
        zuvo::RoleListModel roles;
        roles.setSession(&demo.state());
        roles.setServerId(zuvo::testing::spaceNamed(demo.state(), club));
        QVERIFY(roles.canCreate());
        // The owner is not bound by a rank of their own, so the suggestion starts at 0, the top of
        // the order.
        QCOMPARE(roles.suggestedRank(), 0);
        QCOMPARE(roles.count(), 2);
        for (int row = 0; row < roles.count(); ++row)
            QVERIFY(roles.data(roles.index(row), zuvo::RoleListModel::EditableRole).toBool());

        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), official);
        roles.setServerId(spaceId);
        QVERIFY(!roles.canCreate()); // no role of their own
        QVERIFY(!roles.data(roles.index(0), zuvo::RoleListModel::EditableRole).toBool());
        // Granting 0 rights isolates the effect of rank: what changes below comes from holding a
        // role at all, not from a permission bit.
        grantRights(demo, spaceId, 0); // a role of rank 2
        zuvo::RoleListModel member;
        member.setSession(&demo.state());
        member.setServerId(spaceId);
        QVERIFY(member.canCreate());
        // A larger number means a lower role, so one below the account's rank 2 is 2 + 1 = 3.
        QCOMPARE(member.suggestedRank(), 3);
        QStringList editable;
        for (int row = 0; row < member.count(); ++row) {
            editable.append(
                member.data(member.index(row), zuvo::RoleListModel::NameRole).toString()
                + QLatin1Char('=')
                + (member.data(member.index(row), zuvo::RoleListModel::EditableRole).toBool()
                       ? QLatin1Char('y')
                       : QLatin1Char('n')));
        }
        // 助手 is the account's own role. Equal rank is not below, so even that one is not editable,
        // and neither is 管理员.
        QCOMPARE(editable, (zuvo::testing::strings({ "管理员=n", "助手=n" })));
        QCOMPARE(zuvo::RoleListModel::colourOf(QStringLiteral("#E67E22")),
                 QColor(0xE6, 0x7E, 0x22));
        // QColor itself would accept the name "red"; colourOf() does not and returns an invalid
        // colour.
        QVERIFY(!zuvo::RoleListModel::colourOf(QStringLiteral("red")).isValid());
    }

    // Renaming, describing and deleting a channel: one request each, then
    // the reloaded snapshot; failures report.
    void channelManagementRequests()
    {
        DemoSession demo;
        const QString lounge = demo.channelNamed("闲聊");
        const QString path = QStringLiteral("/api/channels/%1").arg(lounge);
        zuvo::ChannelOperation operation;
        operation.setSession(&demo.state());
        QSignalSpy finished(&operation, &zuvo::ChannelOperation::finished);

        // Blank names are turned down here as well, without a request, so the spy stays empty for
        // the rename that follows.
        QVERIFY(!operation.renameChannel(lounge, QStringLiteral("  ")));
        QVERIFY(operation.renameChannel(lounge, QStringLiteral(" 聊天室 ")));
        Outcome outcome = awaitOutcome(finished);
        QCOMPARE(outcome.notice, QStringLiteral("频道已重命名"));
        // The last PATCH is looked at because renames and description edits share this path and
        // the server keeps them all.
        QCOMPARE(demo.server().requestsTo("PATCH", path).last().json.at("name").as_string(),
                 "聊天室");
        QCOMPARE(demo.state().derived()->channels().find(lounge)->name(), QStringLiteral("聊天室"));

        QVERIFY(operation.editDescription(lounge, QStringLiteral(" 随便聊聊 ")));
        outcome = awaitOutcome(finished);
        QCOMPARE(outcome.notice, QStringLiteral("频道描述已更新"));
        QCOMPARE(demo.server().requestsTo("PATCH", path).last().json.at("description").as_string(),
                 "随便聊聊");

        // Affects PATCH on this path; the deletion below uses DELETE on the same path and is not
        // touched by it.
        demo.server().respond("PATCH", path, StandinReply::error(403, "MissingPermission"));
        QVERIFY(operation.renameChannel(lounge, QStringLiteral("别的")));
        outcome = awaitOutcome(finished);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.notice, QStringLiteral("修改失败，请重试"));

        // The name is handed in along with the id and comes back in the notice. The failed rename
        // left it at 聊天室.
        QVERIFY(operation.deleteChannel(lounge, QStringLiteral("聊天室")));
        outcome = awaitOutcome(finished);
        QCOMPARE(outcome.notice, QStringLiteral("频道「聊天室」已删除"));
        QCOMPARE(demo.server().requestsTo("DELETE", path).size(), 1);
        QVERIFY(!demo.state().derived()->channels().contains(lounge));
    }

    // The level sheets store levels locally; "不接收" also clears the
    // channel's unread count; the default row removes the stored level.
    void notificationLevelsAreStored()
    {
        DemoSession demo;
        AppState &state = demo.state();
        const QString lounge = demo.channelNamed("闲聊");
        zuvo::testing::receiveMessage(state, lounge, demo.demo().world().peerId,
                                      QStringLiteral("在吗"));
        // Makes sure there is something to clear: without this first unread message the drop to 0
        // further down would prove nothing.
        QCOMPARE(state.unread()->count(lounge), 1);

        zuvo::NotifyLevelModel channel;
        QAbstractItemModelTester tester(&channel);
        channel.setSession(&state);
        channel.setChannelId(lounge);
        // Row 0 follows the space, and rows 2 and 3 are used below as "mentions" and "none".
        // Nothing is stored for this channel yet, so row 0 is the checked one.
        QCOMPARE(channel.rowCount(), 4);
        QCOMPARE(channel.title(), QStringLiteral("通知设置 — # 闲聊"));
        QVERIFY(channel.data(channel.index(0), zuvo::NotifyLevelModel::CheckedRole).toBool());

        channel.choose(2); // mentions
        QTRY_COMPARE(state.notificationSettings()->state().channelLevel().value(lounge),
                     QStringLiteral("mentions"));
        // Choosing "mentions" must leave the existing unread count alone; clearing it belongs to
        // "none".
        QCOMPARE(state.unread()->count(lounge), 1);
        QVERIFY(channel.data(channel.index(2), zuvo::NotifyLevelModel::CheckedRole).toBool());
        channel.choose(3); // none
        QTRY_COMPARE(state.unread()->count(lounge), 0);
        QCOMPARE(state.notificationSettings()->state().channelLevel().value(lounge),
                 QStringLiteral("none"));
        channel.choose(0);
        // Tested with contains() because value() returns an empty string both for a missing entry
        // and for one stored empty.
        QTRY_VERIFY(!state.notificationSettings()->state().channelLevel().contains(lounge));

        // A direct message has no "follow the space" row and none checked.
        zuvo::NotifyLevelModel dm;
        dm.setSession(&state);
        dm.setChannelId(demo.demo().world().peerChannelId);
        // Without the follow row the list has three entries, so the same level sits one row higher
        // than it does for a channel.
        QCOMPARE(dm.rowCount(), 3);
        QCOMPARE(dm.title(), QStringLiteral("通知设置 — 林小雨"));
        for (int row = 0; row < dm.rowCount(); ++row)
            QVERIFY(!dm.data(dm.index(row), zuvo::NotifyLevelModel::CheckedRole).toBool());

        zuvo::NotifyLevelModel space;
        space.setSession(&state);
        const QString spaceId = zuvo::testing::spaceNamed(state, official);
        space.setServerId(spaceId);
        QCOMPARE(space.rowCount(), 4);
        space.choose(2);
        // A space's level goes into its own map, keyed by space id, apart from the channel levels
        // used above.
        QTRY_COMPARE(state.notificationSettings()->state().serverLevel().value(spaceId),
                     QStringLiteral("mentions"));
    }

    // The ban list shows the banned user's name and reason; lifting a ban
    // fetches the list again.
    void liftingABan()
    {
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), club);
        zuvo::BanListModel bans;
        QAbstractItemModelTester tester(&bans);
        QSignalSpy notices(&bans, &zuvo::BanListModel::notice);
        bans.setSession(&demo.state());
        // No space is set yet, so the count is unknown. The placeholder keeps that apart from "0",
        // which is the text for a list that was loaded and is empty.
        QCOMPARE(bans.countText(), QStringLiteral("…"));
        bans.setServerId(spaceId);
        QTRY_VERIFY(bans.loaded());
        QCOMPARE(bans.countText(), QStringLiteral("1"));
        const QModelIndex row = bans.index(0);
        QCOMPARE(bans.data(row, zuvo::BanListModel::NameRole).toString(), QStringLiteral("赵强"));
        QCOMPARE(bans.data(row, zuvo::BanListModel::ReasonRole).toString(),
                 QStringLiteral("发广告"));

        // The user id is read from the row before the call, because the refreshed list will no
        // longer contain that row.
        bans.unban(bans.data(row, zuvo::BanListModel::UserIdRole).toString());
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("已解除对 赵强 的封禁"));
        // Polled separately from the notice, since the refetched list may arrive after it.
        QTRY_COMPARE(bans.rowCount(), 0);
        QCOMPARE(bans.countText(), QStringLiteral("0"));
    }

    // Invites show who made them and for which channel; revoking one
    // fetches the list again; a refused list reads as failed.
    void revokingAnInvite()
    {
        DemoSession demo;
        const QString spaceId = zuvo::testing::spaceNamed(demo.state(), club);
        zuvo::InviteListModel invites;
        QAbstractItemModelTester tester(&invites);
        QSignalSpy notices(&invites, &zuvo::InviteListModel::notice);
        invites.setSession(&demo.state());
        invites.setServerId(spaceId);
        QTRY_COMPARE(invites.state(), zuvo::InviteListModel::Loaded);
        QCOMPARE(invites.rowCount(), 1);
        const QModelIndex row = invites.index(0);
        // Kept as a copy: the row it comes from goes away once the invite is revoked, and the code
        // is needed for both the link and the revocation.
        const QString code = invites.data(row, zuvo::InviteListModel::CodeRole).toString();
        QCOMPARE(invites.data(row, zuvo::InviteListModel::SubtitleRole).toString(),
                 QStringLiteral("创建者：演示用户 · 频道：#本周书目"));
        // The link is assembled from the host in the session's instance configuration, so the
        // expectation takes the host from there instead of fixing it.
        QCOMPARE(
            invites.data(row, zuvo::InviteListModel::LinkRole).toString(),
            QStringLiteral("https://%1/invite/%2").arg(demo.state().instanceConfig().host(), code));

        invites.revoke(code);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("邀请已撤销"));
        QTRY_COMPARE(invites.rowCount(), 0);

        // Scripted after the first load and the revocation have been served, so the explicit
        // refresh() is what meets the refusal. The state must then become Failed and not stay
        // Loaded with an empty list.
        demo.server().respond("GET", QStringLiteral("/api/servers/%1/invites").arg(spaceId),
                              StandinReply::error(403, "MissingPermission"));
        invites.refresh();
        QTRY_COMPARE(invites.state(), zuvo::InviteListModel::Failed);
    }
};

QTEST_MAIN(TestSpaceActions)
#include "tst_space_actions.moc"
