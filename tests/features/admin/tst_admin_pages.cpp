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
    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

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
        QTRY_VERIFY((header = findItem(page.window.get(), u"overrideTileHeader_default"_s)));
        QVERIFY(clickItem(header));
        QQuickItem *allow = nullptr;
        QTRY_VERIFY((allow = findItem(page.window.get(), u"tri_default_22_1"_s)));
        // The rows are laid out below the header once created.
        QVERIFY(QTest::qWaitForWindowActive(page.window.get()));
        QTest::qWait(100);
        QVERIFY(clickItem(allow));
        QTRY_COMPARE(
            findItem(page.window.get(), u"overrideSubtitle_default"_s)->property("text").toString(),
            u"允许 1 · 拒绝 0 · 未单独设置的角色成员"_s);
        page.saveIfAsked(u"channel_permissions"_s);

        QVERIFY(clickItem(findItem(page.window.get(), u"channelPermissionsSave"_s)));
        QTRY_COMPARE(fixture.demo.server()
                         .requestsTo("PATCH", u"/api/channels/"_s + fixture.channelId)
                         .size(),
                     1);
        // Saved: the page closes.
        QTRY_VERIFY(!findItem(page.window.get(), u"channelPermissionsPage"_s));
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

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
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }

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
        QVERIFY(!findItem(page.window.get(), u"rolePermissionsSave"_s)->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }
};

QTEST_MAIN(TestAdminPages)
#include "tst_admin_pages.moc"
