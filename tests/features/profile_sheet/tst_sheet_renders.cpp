#include "../reports/reports_fixture.h"
#include "core/theme/zuvo_theme.h"
#include "core/widgets/emoji_picker.h"
#include "features/profile_sheet/user_profile_sheet.h"
#include "features/reports/report_sheet.h"
#include "qml_harness.h"
#include "quick_test_utils.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

using zuvo::ZuvoTheme;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::SignedInFixture;
using zuvo::testing::StandinReply;

namespace {

// A page with colourful rows behind the sheets, so that their translucency
// and blur show; the area above it holds the dialogs, as in the root view.
const QByteArray sceneWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    id: window
    width: 480; height: 800; visible: true
    required property var session
    Item {
        id: content
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: ZuvoTheme.surface }
        Column {
            anchors.fill: parent
            Repeater {
                model: 14
                Rectangle {
                    required property int index
                    width: parent.width; height: 58
                    color: Qt.hsla(index / 14, 0.55, ZuvoTheme.dark ? 0.3 : 0.75, 1)
                    Row {
                        x: 16; anchors.verticalCenter: parent.verticalCenter; spacing: 12
                        UserAvatar {
                            session: window.session; userId: "user-" + parent.parent.index
                            username: ["小明", "alice", "😀笑", "Émile", "", "bob", "王五"][parent.parent.index % 7]
                            radius: 18
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "频道 · 综合讨论 第 " + parent.parent.index + " 条消息"
                            color: ZuvoTheme.onSurface; font.pixelSize: 15
                        }
                    }
                }
            }
        }
        Item { id: dialogLayer; anchors.fill: parent }
        SnackBarHost { anchors.fill: parent }
    }
    Column {
        objectName: "widgets"
        visible: false
        x: 16; y: 16; spacing: 12; width: 448
        IosSearchBar { width: parent.width; hint: "搜索频道"; clearable: true; text: "综合" }
        IosSearchBar { width: parent.width; hint: "搜索所有频道的消息" }
        IosPressable {
            width: parent.width; height: 48
            Rectangle { anchors.fill: parent; radius: 12; color: ZuvoTheme.primaryContainer
                Label { anchors.centerIn: parent; text: "按下时缩小"; color: ZuvoTheme.onPrimaryContainer } }
        }
        Row {
            spacing: 8
            UserAvatar { session: window.session; userId: "01HUSERALICE0000000000000"; username: "alice"; radius: 28 }
            UserAvatar { session: window.session; userId: "u2"; username: "小红"; radius: 28 }
            UserAvatar { session: window.session; userId: "u3"; username: "👨‍👩‍👧家"; radius: 28 }
            UserAvatar { session: window.session; userId: "u4"; username: ""; radius: 28 }
            UserAvatar { session: window.session; userId: "u5"; username: "émile"; radius: 28 }
        }
    }
    IosContextMenu {
        objectName: "menu"
        header: "小红：今天晚上一起开黑吗？"
        IosContextAction { label: "回复"; icon: "message" }
        IosContextAction { label: "复制文本"; icon: "content_copy" }
        IosContextAction { label: "举报"; icon: "outlined_flag" }
        IosContextAction { label: "删除消息"; icon: "close"; destructive: true }
    }
    Component.onCompleted: Overlays.dialogParent = dialogLayer
}
)";

boost::json::object xiaohong()
{
    return { { "_id", "u2" },
             { "username", "小红" },
             { "discriminator", "0427" },
             { "online", true },
             { "status",
               { { "text", "周末一起去爬山吧 ⛰️" }, { "presence", "Idle" } } } };
}

// Indexes 0 to 2 give three different rows: 0 is an automatic block report, Resolved and with a
// result; 1 is a message report, Rejected; 2 is a user report, Pending. Their times lie an hour
// apart, so index 2 gets 1765000000 + 7200 = 1765007200.
boost::json::object reportItem(int index)
{
    static const char *const statuses[] = { "Resolved", "Rejected", "Pending" };
    boost::json::object item { { "target_type", index == 1 ? "message" : "user" },
                               { "target_id", "01HTARGET00000000000000" + std::to_string(index) },
                               { "reason", index == 0 ? "block" : "spam" },
                               { "status", statuses[index % 3] },
                               { "submitted_at", 1765000000 + index * 3600 },
                               { "automatic", index == 0 } };
    // Both branches are wrapped in a JSON value on purpose. With a bare string and a bare nullptr
    // the conditional would have the type const char *, and the second branch would be a null
    // string pointer instead of a JSON null.
    item["result"] = index == 0 ? boost::json::value("已核实，该用户已被限制发言。")
                                : boost::json::value(nullptr);
    return item;
}

} // namespace

// Renders the shared sheets, menus and widgets in the light and the dark
// theme, Chinese text included, for a person to look at; the pictures go
// to $ZUVO_RENDER_DIR when it is set. Checks that each theme draws its own
// panel colours.
class TestSheetRenders : public QObject
{
    Q_OBJECT

private slots:
    void render_data()
    {
        // The column name has to match the variable in QFETCH. The flag selects the theme, the
        // suffix of the file names and the brightness limit checked at the end.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void render()
    {
        QFETCH(bool, dark);
        // Declared before the harness and the window, and so destroyed after them: the QML items
        // hold a plain pointer to this fixture's session and must be gone first.
        SignedInFixture fixture;
        fixture.server.respond("GET", QStringLiteral("/api/users/u2"),
                               StandinReply::json(xiaohong()));
        boost::json::array items;
        for (int i = 0; i < 3; ++i)
            items.push_back(reportItem(i));
        // With has_more false the three items are the whole list, which lets the reports page
        // further down settle at a count of exactly 3.
        fixture.server.respond("GET", QStringLiteral("/zuvo/safety/reports/mine"),
                               StandinReply::json({ { "items", items }, { "has_more", false } }));

        // Without ZUVO_RENDER_DIR the pictures land here and vanish with the directory when the
        // row ends.
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariableIsSet("ZUVO_RENDER_DIR")
            ? qEnvironmentVariable("ZUVO_RENDER_DIR")
            : scratch.path();
        // Saving an image does not create missing folders, so the directory named in the
        // environment is made first.
        QDir().mkpath(dir);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");

        QmlHarness harness;
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        QQmlComponent component(&harness.engine());
        component.setData(sceneWindow, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        // The scene declares session as a required property, so it has to be passed at creation; a
        // plain create() would fail. The cast gives null when creation failed or the root is no
        // window, and the check below then prints the component's errors.
        std::unique_ptr<QQuickWindow> window(
            qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
                { { QStringLiteral("session"),
                    QVariant::fromValue<QObject *>(fixture.state.get()) } })));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(300); // the theme's blend has ended

        // Filled by snap in the order of the calls. The colour check at the end reads index 3, so
        // a picture added or removed before emoji_browse means changing that index.
        QList<QImage> shots;
        // Waits 350 ms so that opening animations have run out, then grabs the whole window. The
        // name and theme make up the file name, as in widgets_dark.png.
        auto snap = [&](const QString &name) {
            QTest::qWait(350);
            const QImage image = window->grabWindow();
            image.save(dir + u'/' + name + u'_' + theme + QStringLiteral(".png"));
            shots.append(image);
        };
        // A tap on the dimmed top closes the sheet or dialog in front.
        auto closeAll = [&] {
            // x = 240 is the middle of the 480 wide window and y = 20 lies near its top edge,
            // above the panels. The wait lets the closing animation finish before the next step
            // opens something.
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(240, 20));
            QTest::qWait(300);
        };

        // Context menu.
        QObject *menu = window->findChild<QObject *>(QStringLiteral("menu"));
        menu->setProperty("anchor", QPointF(180, 300));
        QMetaObject::invokeMethod(menu, "open");
        snap(QStringLiteral("context_menu"));
        // The menu is still open here; only its anchor moves, to 10 pixels from the right and
        // bottom edges of the 480 x 800 window. The picture shows how the menu is placed when
        // there is no room beyond the anchor.
        menu->setProperty("anchor", QPointF(470, 790));
        snap(QStringLiteral("context_menu_corner"));
        QMetaObject::invokeMethod(menu, "close");
        QTest::qWait(300);

        // Widgets.
        findItem(window.get(), QStringLiteral("widgets"))->setVisible(true);
        snap(QStringLiteral("widgets"));
        findItem(window.get(), QStringLiteral("widgets"))->setVisible(false);

        // Emoji picker: browse, search, nothing found.
        zuvo::showEmojiPicker(window->contentItem());
        // Polled, because the picker's search field need not exist yet when the call above
        // returns.
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("emojiSearch")));
        snap(QStringLiteral("emoji_browse"));
        QQuickItem *search = findItem(window.get(), QStringLiteral("emojiSearch"));
        // The text property fills the field for the picture, and the changed call hands the same
        // text to whoever listens, as typing would. Both are needed and must carry the same text,
        // or the field and the results would disagree.
        search->setProperty("text", QStringLiteral("heart"));
        QMetaObject::invokeMethod(search, "changed", Q_ARG(QString, QStringLiteral("heart")));
        snap(QStringLiteral("emoji_search"));
        search->setProperty("text", QStringLiteral("没有"));
        QMetaObject::invokeMethod(search, "changed", Q_ARG(QString, QStringLiteral("没有")));
        snap(QStringLiteral("emoji_no_match"));
        closeAll();

        // Profile sheet and its block confirmation.
        zuvo::showUserProfileSheet(window->contentItem(), fixture.state.get(),
                                   QStringLiteral("u2"));
        // The name appears only when the reply for u2 has come in and the sheet has drawn it, so
        // the picture cannot show the sheet still loading.
        QTRY_VERIFY(
            !findVisibleItems(window->contentItem(), QStringLiteral("profileName")).isEmpty());
        snap(QStringLiteral("profile_sheet"));
        // value(0) gives a null pointer for an empty list, where at(0) would assert.
        QVERIFY(clickItem(
            findVisibleItems(window->contentItem(), QStringLiteral("profileIdChip")).value(0)));
        snap(QStringLiteral("profile_copied"));
        QVERIFY(clickItem(
            findVisibleItems(window->contentItem(), QStringLiteral("profileBlock")).value(0)));
        snap(QStringLiteral("profile_block_confirm"));
        // Two taps for two layers: the first closes the block confirmation, the second the profile
        // sheet beneath it.
        closeAll();
        closeAll();

        // Report sheet: the form with a reason, then the confirmation.
        zuvo::showReportSheet(
            window->contentItem(), fixture.state.get(),
            QStringLiteral("这是一条很长的消息内容，用来检查预览最多显示两行并以省略号结尾，"
                           "超过八十个字符时会先被截断再显示在举报表单的预览框里面，"
                           "后面还有更多的文字内容。"),
            QStringLiteral("m1"), QStringLiteral("message"));
        QQuickItem *chip = nullptr;
        // The assignment inside the polled condition keeps the pointer from the attempt that
        // succeeded, so the chip can be tapped after the picture of the untouched form is taken.
        QTRY_VERIFY(
            (chip = findVisibleItems(window->contentItem(), QStringLiteral("reasonChip_fraud"))
                        .value(0)));
        snap(QStringLiteral("report_sheet"));
        QVERIFY(clickItem(chip));
        snap(QStringLiteral("report_sheet_reason"));
        QVERIFY(clickItem(
            findVisibleItems(window->contentItem(), QStringLiteral("reportSubmit")).value(0)));
        // The done view follows the server's answer to the submitted report, hence the polling.
        QTRY_VERIFY(
            !findVisibleItems(window->contentItem(), QStringLiteral("reportFinish")).isEmpty());
        snap(QStringLiteral("report_done"));
        closeAll();

        // My reports.
        QQmlComponent pageComponent(&harness.engine());
        pageComponent.setData("import Zuvo\nMyReportsPage {}",
                              QUrl(QStringLiteral("qrc:/test/Page.qml")));
        std::unique_ptr<QQuickItem> page(
            qobject_cast<QQuickItem *>(pageComponent.createWithInitialProperties(
                { { QStringLiteral("session"),
                    QVariant::fromValue<QObject *>(fixture.state.get()) } })));
        QVERIFY2(page, qPrintable(pageComponent.errorString()));
        // A page is an item without a window. It is drawn only once it has a visual parent, and
        // nothing lays it out there, so it also needs its size set by hand. Ownership stays with
        // the unique_ptr.
        page->setParentItem(window->contentItem());
        page->setSize(window->size());
        QQuickItem *list = findItem(page.get(), QStringLiteral("reportsList"));
        QTRY_COMPARE(list->property("count").toInt(), 3);
        snap(QStringLiteral("my_reports"));
        // Destroyed before the check below, so that warnings raised while the page is torn down
        // count too.
        page.reset();

        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The theme object is shared by the whole process and outlives this row, so it goes back
        // to light.
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);

        // Each theme draws its own panels: the emoji sheet's panel near the
        // bottom differs between light and dark.
        const QImage &emoji = shots.at(3);
        // Measured from the image's own size, because a scaled display gives more pixels than the
        // window's 480 x 800. At scale 1 the point is (240, 792).
        const QColor panel = emoji.pixelColor(emoji.width() / 2, emoji.height() - 8);
        // Lightness runs from 0 to 255. The limits leave a gap between them: a panel at 130 fails
        // in both themes, so a colour that ignores the theme cannot pass both rows.
        QVERIFY2(dark ? panel.lightness() < 100 : panel.lightness() > 160,
                 qPrintable(panel.name()));
    }
};

QTEST_MAIN(TestSheetRenders)
#include "tst_sheet_renders.moc"
