/*
 * Drives ChannelPermissionsState and RolePermissionsState as a page would: hand over the demo
 * session, pick a channel or a server and role, change bits, then await the save. What was saved
 * is judged by the PATCH requests the demo server recorded, and what is shown by the models and
 * the preview chips. The session is set before the ids, and edits follow once the target is
 * chosen. A new demo world is built for each test and each data row, so requests of one do not
 * count in the next.
 */
#include "admin_fixture.h"
#include "features/admin/channel_permissions_state.h"
#include "features/admin/role_permissions_state.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// One edit of the channel editor: target ("default" or a role's name),
// bit, and the segment chosen.
struct Edit
{
    QString target;
    // A bit position, not a mask: 22 is sent as 4194304, which is 2 to the 22nd.
    int bit;
    // 0 inherits, 1 allows and 2 denies; going back to 0 takes the bit out of both masks.
    int tri;
};

} // namespace

// Lets a QVariant hold the list, as a data column needs. The macro specialises a Qt template, so
// it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Edit>)

// The channel and role permission editors against the demo world
// (AdminFixture).
class TestPermissionEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<AdminFixture> fixture;

private slots:
    void init()
    {
        fixture = std::make_unique<AdminFixture>();
        // A failed check in init() makes Qt Test skip the test function, so nothing runs on a
        // half-built world.
        QVERIFY(fixture->ready);
    }
    void cleanup() { fixture.reset(); }

    void overrideDraftToPatchBody_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QString>("expected");

        // The demo channel already denies bit 22 by default, hence d = 4194304 without an edit. A
        // role without an override is sent as null instead of being left out.
        QTest::newRow("saved default kept, untouched roles null")
            << QList<Edit> {}
            << uR"({"default_permissions":{"a":0,"d":4194304},"role_permissions":{"组长":null,"书友":null,"版主":null,"新人":null}})"_s;
        // Bit 22 is the one bit in the saved default, so inheriting it leaves both masks at 0, and
        // the body then carries null rather than a pair of zeros.
        QTest::newRow("inherit again empties the default override to null") << QList<Edit> {
            { u"default"_s, 22, 0 }
        } << uR"({"default_permissions":null,"role_permissions":{"组长":null,"书友":null,"版主":null,"新人":null}})"_s;
        // Bit 20 denied gives d = 1048576. Bit 27 is denied first and allowed after, and ends in a
        // = 134217728 alone: choosing one side clears the other.
        QTest::newRow("allow and deny on a role; a later choice replaces an earlier") << QList<
            Edit> {
            { u"N"_s, 20, 2 }, { u"N"_s, 27, 2 }, { u"N"_s, 27, 1 }
        } << uR"({"default_permissions":{"a":0,"d":4194304},"role_permissions":{"组长":null,"书友":null,"版主":null,"新人":{"a":134217728,"d":1048576}}})"_s;
        // Allowing bit 0 adds a = 1 beside the saved deny. The moderator's bit 0 goes to deny and
        // back to inherit, so that role ends as null, as if untouched.
        QTest::newRow("deny then allow the same bit on the default") << QList<Edit> {
            { u"default"_s, 0, 1 }, { u"M"_s, 0, 2 }, { u"M"_s, 0, 0 }
        } << uR"({"default_permissions":{"a":1,"d":4194304},"role_permissions":{"组长":null,"书友":null,"版主":null,"新人":null}})"_s;
    }
    void overrideDraftToPatchBody()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(QString, expected);
        // Qt Test builds the rows before init() runs, when no fixture ids exist yet, so the rows
        // say M and N and the ids are filled in here.
        const auto key = [this](const QString &target) {
            return target == u"M"_s ? fixture->moderatorId
                : target == u"N"_s  ? fixture->newcomerId
                                    : target;
        };
        const StoatServer space
            = *fixture->demo.state().derived()->servers().find(fixture->spaceId);
        ChannelPermissionsState editor;
        // Attached before the session is set, so the filling of the model is checked too.
        QAbstractItemModelTester tester(editor.targets());
        editor.setSession(&fixture->demo.state());
        editor.setChannelId(fixture->channelId);
        QVERIFY(editor.found());
        // The owner sees every role, by rank.
        QCOMPARE(editor.targets()->rowCount(), 5);
        // The five rows are the default and four roles, which puts the moderator, third by rank,
        // at row 3.
        QCOMPARE(editor.targets()->index(3).data(OverrideTargetModel::KeyRole).toString(),
                 fixture->moderatorId);
        for (const Edit &edit : edits)
            editor.setTri(key(edit.target), edit.bit, edit.tri);
        // A spy records signals from its construction on, so it has to come before the save.
        QSignalSpy saved(&editor, &ChannelPermissionsState::saved);
        awaitTask(editor.saveTask());
        QCOMPARE(saved.size(), 1);

        const QList<StandinRequest> patches
            = fixture->demo.server().requestsTo("PATCH", u"/api/channels/"_s + fixture->channelId);
        QCOMPARE(patches.size(), 1);
        // Ids give way to role names so that the expected text can be fixed. Text is compared, so
        // the order of the keys counts as well.
        QString body = QString::fromStdString(json::serialize(patches.first().json));
        for (const auto &entry : space.roles())
            body.replace(entry.first, entry.second.name());
        QCOMPARE(body, expected);
    }

    void summaryCountsTableBitsOnly()
    {
        ChannelPermissionsState editor;
        editor.setSession(&fixture->demo.state());
        editor.setChannelId(fixture->channelId);
        editor.setTri(fixture->newcomerId, 40, 1); // no row in the text table
        QCOMPARE(editor.targets()->index(4).data(OverrideTargetModel::SubtitleRole).toString(),
                 u"全部继承 · rank: 4"_s);
        // Bit 40 stays allowed from here on, yet the summary below says one allowed and one
        // denied: it counts bits 20 and 22 and passes over 40.
        editor.setTri(fixture->newcomerId, 20, 1);
        editor.setTri(fixture->newcomerId, 22, 2);
        QCOMPARE(editor.targets()->index(4).data(OverrideTargetModel::SubtitleRole).toString(),
                 u"允许 1 · 拒绝 1 · rank: 4"_s);
        const QVariantList states
            = editor.targets()->index(4).data(OverrideTargetModel::StatesRole).toList();
        // The states follow the table's rows, bit 20 first and bit 22 third. value() yields an
        // empty QVariant past the end, so a short list fails the comparison instead of crashing.
        QCOMPARE(states.value(0).toInt(), 1); // 查看频道
        QCOMPARE(states.value(2).toInt(), 2); // 发送消息
    }

    // The owner holds every permission despite the denying default
    // override; the friend, without an override for "新人", loses sending.
    void previewFollowsTheOwnerRule()
    {
        ChannelPermissionsState editor;
        editor.setSession(&fixture->demo.state());
        editor.setChannelId(fixture->channelId);
        // Keeps the order of the chips, so the comparisons check order along with content.
        const auto granted = [&editor] {
            QStringList labels;
            for (const QVariant &chip : editor.previewChips()) {
                if (chip.toMap().value(u"granted"_s).toBool())
                    labels.append(chip.toMap().value(u"label"_s).toString());
            }
            return labels;
        };
        QCOMPARE(granted(), (QStringList { u"查看"_s, u"发消息"_s, u"管理消息"_s, u"管理频道"_s }));
        editor.choosePreview(fixture->peerId);
        QCOMPARE(granted(), QStringList { u"查看"_s });
        QVERIFY(editor.previewLabel() != fixture->peerId);
    }

    void roleSwitchesKeepUnlistedBits()
    {
        RolePermissionsState editor;
        QAbstractItemModelTester tester(editor.switches());
        editor.setSession(&fixture->demo.state());
        editor.setServerId(fixture->spaceId);
        editor.setRoleId(fixture->newcomerId);
        QVERIFY(editor.found());
        QCOMPARE(editor.title(), u"新人 · 权限"_s);
        QCOMPARE(editor.switches()->rowCount(), 28);

        // Unchanged, the value shown is still sent, bits beyond 53 included.
        awaitTask(editor.saveTask());
        const QString rolePath
            = u"/api/servers/"_s + fixture->spaceId + u"/roles/"_s + fixture->newcomerId;
        // The mask travels as a decimal string: a double holds each whole number exactly up to 2
        // to the 53rd, and bit 60 lies above that.
        QCOMPARE(fixture->demo.server()
                     .requestsTo("PATCH", rolePath)
                     .last()
                     .json.as_object()
                     .at("permissions"),
                 json::value(decimalOf({ 20, 40, 50, 60 }).toStdString()));

        // Starts again from the stored role and edits it: 20 leaves the mask, 41 joins it, and 40,
        // 50 and 60 stay.
        RolePermissionsState second;
        second.setSession(&fixture->demo.state());
        second.setServerId(fixture->spaceId);
        second.setRoleId(fixture->newcomerId);
        QSignalSpy changed(second.switches(), &QAbstractItemModel::dataChanged);
        second.setSwitch(20, false);
        second.setSwitch(41, true);
        QCOMPARE(changed.size(), 2);
        awaitTask(second.saveTask());
        // The first editor's PATCH went to the same path, so last() is needed to pick this save.
        QCOMPARE(fixture->demo.server()
                     .requestsTo("PATCH", rolePath)
                     .last()
                     .json.as_object()
                     .at("permissions"),
                 json::value(decimalOf({ 40, 41, 50, 60 }).toStdString()));
    }

    void missingRoleIsNotFound()
    {
        RolePermissionsState editor;
        editor.setSession(&fixture->demo.state());
        editor.setServerId(fixture->spaceId);
        // The server exists here, so it is the role lookup that has to fail.
        editor.setRoleId(u"gone"_s);
        QVERIFY(!editor.found());
        ChannelPermissionsState channel;
        channel.setSession(&fixture->demo.state());
        channel.setChannelId(u"gone"_s);
        QVERIFY(!channel.found());
    }
};

QTEST_MAIN(TestPermissionEditors)
#include "tst_permission_editors.moc"
