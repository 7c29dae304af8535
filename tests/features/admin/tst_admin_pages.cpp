#include "admin_fixture.h"
#include "quick_test_utils.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

// The administration pages as a person uses them, in light and dark.
class TestAdminPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each test function once per global row, so the tests fetch "dark" with
    // QFETCH_GLOBAL and need no data functions of their own.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The fixture's channel starts with bit 22 denied by default. The test previews another
    // member, turns that denial into an allowance, saves, and expects one PATCH and a closed page.
    void channelPermissionsPage()
    {
        QFETCH_GLOBAL(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(),
                        "ChannelPermissionsPage { session: AppState; channelId: \""
                            + fixture.channelId.toUtf8() + "\" }",
                        dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *header = nullptr;
        // The lookup sits inside the polled condition so that each retry searches again; a pointer
        // fetched once beforehand would stay null if the item was created later.
        QTRY_VERIFY((header = findItem(page.window.get(), u"overrideTileHeader_default"_s)));

        // A member picked in the sheet is the one the card previews.
        QQuickItem *previewButton = findItem(page.window.get(), u"previewMemberButton"_s);
        // The starting label is pinned here because the later check only asks whether the label
        // has changed from it.
        QTRY_COMPARE(previewButton->property("text").toString(), u"演示用户"_s);
        QVERIFY(clickItem(previewButton));
        QQuickItem *peer = nullptr;
        QTRY_VERIFY((peer = findItem(page.window.get(), u"memberPick_"_s + fixture.peerId))
                    && peer->isVisible());
        QTest::qWait(400); // the sheet's opening
        QVERIFY(clickItem(peer));
        QTRY_VERIFY(previewButton->property("text").toString() != u"演示用户"_s);
        QTRY_VERIFY(!peer->isVisible());
        QTest::qWait(400); // the sheet's closing

        // The permission rows come into being only after the header is clicked, hence the polling
        // lookup that follows.
        QVERIFY(clickItem(header));
        QQuickItem *allow = nullptr;
        QTRY_VERIFY((allow = findItem(page.window.get(), u"tri_default_22_1"_s)));
        // The rows are laid out below the header once created.
        QVERIFY(QTest::qWaitForWindowActive(page.window.get()));
        // A click goes to the item's position, so the layout has to settle first or the click
        // would land elsewhere.
        QTest::qWait(100);
        QVERIFY(clickItem(allow));
        // The fixture denies 1 << 22 and nothing else, which makes one denial and no allowance.
        // Allowing that same bit moves it across, giving 1 allowed and 0 denied.
        QTRY_COMPARE(
            findItem(page.window.get(), u"overrideSubtitle_default"_s)->property("text").toString(),
            u"允许 1 · 拒绝 0 · 未单独设置的角色成员"_s);
        page.saveIfAsked(u"channel_permissions"_s);

        QVERIFY(clickItem(findItem(page.window.get(), u"channelPermissionsSave"_s)));
        // The server belongs to this test's fixture, so the count holds only this run's requests,
        // and a second PATCH from the one click would fail the comparison.
        QTRY_COMPARE(fixture.demo.server()
                         .requestsTo("PATCH", u"/api/channels/"_s + fixture.channelId)
                         .size(),
                     1);
        // Saved: the page closes.
        QTRY_VERIFY(!findItem(page.window.get(), u"channelPermissionsPage"_s));
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

    // The new role holds bit 20, so its switch has to start on. The row and the switch are then
    // tapped in turn, off and on again, and nothing is saved.
    void rolePermissionsPage()
    {
        QFETCH_GLOBAL(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(),
                        "RolePermissionsPage { session: AppState; serverId: \""
                            + fixture.spaceId.toUtf8() + "\"; roleId: \""
                            + fixture.newcomerId.toUtf8() + "\" }",
                        dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findItem(page.window.get(), u"roleSwitch_20"_s)));
        QVERIFY(view->property("checked").toBool());
        page.saveIfAsked(u"role_permissions"_s);

        // A tap on the row throws its switch, as a tap on the switch does.
        QVERIFY(QTest::qWaitForWindowActive(page.window.get()));
        QVERIFY(clickItem(findItem(page.window.get(), u"roleSwitchRow_20"_s)));
        QTRY_VERIFY(!view->property("checked").toBool());
        QVERIFY(clickItem(view));
        QTRY_VERIFY(view->property("checked").toBool());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

    // A template from the page: preview, name sheet, the set-up call, and
    // back to the first page.
    void createSpaceFromTemplate()
    {
        QFETCH_GLOBAL(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(), "CreateSpacePage { session: AppState }", dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(page.window.get(), u"templateCard_1"_s)));
        page.saveIfAsked(u"create_space"_s);
        QVERIFY(clickItem(card));
        QQuickItem *create = nullptr;
        QTRY_VERIFY((create = findItem(page.window.get(), u"templateCreate"_s))
                    && create->isVisible());
        // The summary is compared before creation starts, so it can only come from the template
        // itself.
        QCOMPARE(findItem(page.window.get(), u"templateSummary"_s)->property("text").toString(),
                 u"4 个文字频道 · 3 个语音频道 · 4 个角色"_s);
        QTest::qWait(400); // the push transition
        page.saveIfAsked(u"template_preview"_s);
        // Below the fold of the small test window.
        QVERIFY(QMetaObject::invokeMethod(create, "clicked"));
        // The preview's own sheet; the first page has one for free creation.
        const auto shown = [&](const QString &name) {
            // Two sheets use the same object names, so a plain lookup could return the hidden one.
            // Only visible items are considered, and null means the sheet is not up yet.
            const QList<QQuickItem *> items = findVisibleItems(page.window->contentItem(), name);
            return items.isEmpty() ? nullptr : items.first();
        };
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = shown(u"spaceNameField"_s)));
        QTest::qWait(400);
        // The suggested name is kept because it is how the new space is recognised at the end.
        const QString name = field->property("text").toString();
        QVERIFY(name.endsWith(u" 的公会空间"_s));
        page.saveIfAsked(u"space_name_sheet"_s);
        QVERIFY(clickItem(shown(u"spaceNameCreate"_s)));
        QTRY_COMPARE(fixture.demo.server().requestsTo("POST", u"/zuvo/servers/setup"_s).size(), 1);
        // Created: every page above the first is gone.
        QTRY_VERIFY(!findItem(page.window.get(), u"templatePreviewPage"_s));
        QVERIFY(!findItem(page.window.get(), u"createSpacePage"_s));
        // The lambda is called anew on each retry, so it reads the current snapshot each time. The
        // space appears there some time after the request was counted.
        QTRY_VERIFY([&] {
            for (const StoatServer &space : fixture.demo.state().derived()->spaceList()) {
                if (space.name() == name)
                    return true;
            }
            return false;
        }());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

    // The dialog is wrapped in an Item because the stack takes items as pages, and it opens itself
    // on completion. From there the test goes on to the join dialog and redeems an invite.
    void createSpaceDialog()
    {
        QFETCH_GLOBAL(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(),
                        "Item { CreateSpaceDialog { objectName: \"dialog\"; session: AppState;"
                        " stackView: null; Component.onCompleted: open() } }",
                        dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *join = nullptr;
        QTRY_VERIFY((join = findItem(page.window.get(), u"joinSpaceButton"_s))
                    && join->isVisible());
        page.saveIfAsked(u"create_space_dialog"_s);
        QVERIFY(QMetaObject::invokeMethod(join, "clicked")); // below the fold
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(page.window.get(), u"joinSpaceField"_s))
                    && field->isVisible());
        field->setProperty("text", u"https://x/invite/"_s + fixture.demo.demo().world().inviteCode);
        QTest::qWait(300);
        page.saveIfAsked(u"join_dialog"_s);
        QVERIFY(clickItem(findItem(page.window.get(), u"joinSpaceConfirm"_s)));
        QTRY_COMPARE(
            fixture.demo.server()
                .requestsTo("POST", u"/api/invites/"_s + fixture.demo.demo().world().inviteCode)
                .size(),
            1);
        // Closing may either destroy the field or merely hide it, and both count as closed.
        QTRY_VERIFY(!findItem(page.window.get(), u"joinSpaceField"_s)
                    || !findItem(page.window.get(), u"joinSpaceField"_s)->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

    // A role id that the space does not have must lead to the notice for a missing role instead of
    // an editable page.
    void missingObjects()
    {
        QFETCH_GLOBAL(bool, dark);
        AdminFixture fixture;
        QVERIFY(fixture.ready);
        PageWindow page(fixture.demo.state(),
                        "RolePermissionsPage { session: AppState; serverId: \""
                            + fixture.spaceId.toUtf8() + "\"; roleId: \"gone\" }",
                        dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *missing = nullptr;
        QTRY_VERIFY((missing = findItem(page.window.get(), u"rolePermissionsMissing"_s))
                    && missing->isVisible());
        // The save button is expected to exist but be hidden; the lookup result is used directly,
        // so the object name has to stay on the page.
        QVERIFY(!findItem(page.window.get(), u"rolePermissionsSave"_s)->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }
};

// Supplies main() with the application object that windows need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAdminPages)
#include "tst_admin_pages.moc"
