/*
 * Feeds snapshots of users, servers and members into an offline session and checks the rows a
 * MemberListModel makes of them. Each test sets the own user id, fills a ReadyData, hands it to
 * the session with setReady, then gives the model the session and the space id. Two tests check
 * the content and which rows are manageable. The last changes the same ReadyData twice and sends
 * it again, counting builds and model signals to prove that small changes stay small.
 */
#include "features/members/member_list_model.h"
#include "offline_session.h"
#include "state/app_state.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

json::object user(const std::string &id, const std::string &name, bool online)
{
    return { { "_id", id }, { "username", name }, { "online", online } };
}

// The user id inside "_id" links this entry to a user object; the name and online state live there
// and not here.
json::object member(const std::string &userId, json::array roles = {})
{
    return { { "_id", json::object { { "server", "S" }, { "user", userId } } },
             { "roles", std::move(roles) } };
}

// The owner is a parameter so that a test can make the acting user the owner. The single role
// "lead" carries the colour that the name of a member holding it should take.
json::object space(const std::string &owner)
{
    return json::object {
        { "_id", "S" },
        { "owner", owner },
        { "name", "读书会" },
        { "roles",
          json::object {
              { "lead",
                json::object { { "name", "组长" }, { "colour", "#3F6BE8" }, { "rank", 1 } } } } },
        { "default_permissions", 0 },
    };
}

// Reads the rows top to bottom, section headers included, so one comparison covers grouping, order
// and header counts.
QStringList titles(const MemberListModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row).data(MemberListModel::TitleRole).toString());
    return list;
}

} // namespace

// The member list of a space: sections, order, who is left out, and the
// cost of a change (one build per snapshot, row-level changes).
class TestMemberListModel : public QObject
{
    Q_OBJECT

private slots:
    void sectionsAndOrder()
    {
        const auto session = zuvo::testing::offlineSession();
        session->derived()->setSelfId(QStringLiteral("me"));
        ReadyData ready;
        ready.users
            = { user("me", "me", true),    user("b", "bob", true),  user("a", "Zed", false),
                user("c", "alice", false), user("n", "nick", true), user("owner", "Owner", false) };
        ready.servers = { space("owner") };
        json::object nicknamed = member("n", json::array { "lead" });
        nicknamed["nickname"] = "昵称";
        // The owner has no entry here but is still expected in the list, which is why six members
        // are counted: five entries with a user, plus the owner.
        ready.members
            = { member("me"), member("b"), member("a"), member("c"), nicknamed, member("ghost") };
        session->setReady(ready);

        MemberListModel model;
        // Attached before the model gets any data, so the checks also cover the changes made while
        // it fills. The session is declared before the model and thus outlives it, as the model is
        // given a raw pointer.
        QAbstractItemModelTester tester(&model);
        model.setSession(session.get());
        model.setServerId(QStringLiteral("S"));

        // Online then offline, each by user name in code-unit order; the
        // member without a user ("ghost") is neither listed nor counted.
        QCOMPARE(titles(model),
                 (QStringList { u"在线 — 3"_s, u"bob"_s, u"me"_s, u"昵称"_s, u"离线 — 3"_s,
                                u"Owner"_s, u"Zed"_s, u"alice"_s }));
        QCOMPARE(model.title(), QStringLiteral("读书会"));
        QCOMPARE(model.memberCount(), 6);
        QCOMPARE(model.onlineCount(), 3);
        // Row 3 is the third online member after the header in row 0. Its title is the nickname,
        // so the user name moves to the subtitle.
        const QModelIndex nick = model.index(3);
        QCOMPARE(nick.data(MemberListModel::SubtitleRole).toString(), QStringLiteral("nick"));
        QCOMPARE(nick.data(MemberListModel::NameColorRole).value<QColor>(), QColor("#3F6BE8"));
        // Row 4 is the second header, so row 5 is the first offline member, "Owner".
        QVERIFY(model.index(5).data(MemberListModel::OfflineRole).toBool());
        QVERIFY(model.index(0).data(MemberListModel::HeaderRole).toBool());

        // Without a space id: the headers stay, with no members.
        model.setServerId(QString());
        QCOMPARE(titles(model), (QStringList { u"在线 — 0"_s, u"离线 — 0"_s }));
        QCOMPARE(model.title(), QStringLiteral("成员"));
    }

    void manageableRows()
    {
        const auto session = zuvo::testing::offlineSession();
        session->derived()->setSelfId(QStringLiteral("owner"));
        ReadyData ready;
        ready.users = { user("owner", "owner", true), user("m", "member", true) };
        ready.servers = { space("owner") };
        // Only "m" has a member entry; the owner's row comes from the space's owner field. Being
        // the owner is also what makes row 1 manageable, since the space grants no default
        // permissions.
        ready.members = { member("m") };
        session->setReady(ready);
        MemberListModel model;
        model.setSession(session.get());
        model.setServerId(QStringLiteral("S"));

        QCOMPARE(titles(model),
                 (QStringList { u"在线 — 2"_s, u"member"_s, u"owner"_s, u"离线 — 0"_s }));
        QVERIFY(model.index(1).data(MemberListModel::ManageableRole).toBool());
        // The owner's own row never opens the sheet.
        QVERIFY(!model.index(2).data(MemberListModel::ManageableRole).toBool());
    }

    // 10,000 members: one build when the list opens and one per snapshot
    // change, whatever the rows read; a change to one member is one
    // dataChanged, a member going offline one removal and one insert.
    void largeSpaceCostsOneBuildPerSnapshot()
    {
        constexpr int memberCount = 10'000;
        const auto session = zuvo::testing::offlineSession();
        session->derived()->setSelfId(QStringLiteral("u0"));
        ReadyData ready;
        ready.servers = { space("u0") };
        for (int i = 0; i < memberCount; ++i) {
            const std::string id = QStringLiteral("u%1").arg(i).toStdString();
            // Every third user starts offline: 3334 of the 10,000 (0, 3, ... 9999), which leaves
            // 6666 online.
            ready.users.append(user(id, QStringLiteral("用户%1").arg(i).toStdString(), i % 3 != 0));
            ready.members.append(member(id));
        }
        session->setReady(ready);

        MemberListModel model;
        model.setSession(session.get());
        QElapsedTimer timer;
        timer.start();
        model.setServerId(QStringLiteral("S"));
        const qint64 openMs = timer.elapsed();
        // Times are logged and not compared, so a slow machine cannot fail the test; the build and
        // signal counts are the actual limits.
        qInfo("opening the list of %d members took %lld ms", memberCount, openMs);
        // The two extra rows are the section headers. The owner "u0" also has a member entry and
        // must not be listed twice.
        QCOMPARE(model.rowCount(), memberCount + 2);
        // Kept as a baseline because connecting the session may already have caused a build; later
        // checks count only what is added to it.
        const int buildsAtOpen = model.builds();

        for (int row = 0; row < model.rowCount(); ++row) {
            QVERIFY(!model.index(row).data(MemberListModel::TitleRole).toString().isEmpty());
            // The value is dropped: reading it matters only because working it out for each row
            // must not start another build.
            model.index(row).data(MemberListModel::ManageableRole);
        }
        QCOMPARE(model.builds(), buildsAtOpen);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Works on a copy of member "u5". Rows are sorted by user name, so a new nickname leaves
        // the row in place and needs no move.
        json::object renamed = *ready.members[5].object();
        renamed["nickname"] = "新昵称";
        ready.members[5] = renamed;
        session->setReady(ready);
        // Checked straight after setReady, without running an event loop, so the model must have
        // updated before that call returns.
        QCOMPARE(model.builds(), buildsAtOpen + 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(inserted.size() + removed.size() + reset.size(), 0);

        // Only this spy holds an entry; the other three were just shown to be empty.
        changed.clear();
        // User "u1" starts online, as 1 % 3 is not 0. Going offline moves the row to the other
        // section and changes the counts from 6666 and 3334 to 6665 and 3335.
        ready.users[1]["online"] = false;
        timer.restart();
        session->setReady(ready);
        qInfo("a member going offline took %lld ms", timer.elapsed());
        QCOMPARE(model.builds(), buildsAtOpen + 2);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        // A reset would also show the right rows, but views would lose their scroll position and
        // selection.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 2); // the two section headers' counts
    }
};

QTEST_MAIN(TestMemberListModel)
#include "tst_member_list_model.moc"
