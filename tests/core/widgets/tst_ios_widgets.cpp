/*
 * Checks the touch-style widgets end to end: the context menu with its placement, the pressable
 * row, the search bar, the bottom sheet and the dialog runner. Apart from the pure placement
 * table, each test builds its own QML engine and window, sends real mouse or key events and reads
 * the outcome back through properties, signals and object names. The QML snippets record what
 * happened in window properties such as tapped or reported, which the C++ side then compares.
 * Order matters: the window must be exposed before input is sent, and a popup or sheet is given
 * time to finish its entrance before it is clicked.
 */
#include "core/widgets/context_menu_placement.h"
#include "core/widgets/dialog_runner.h"
#include "core/widgets/ios_sheet.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "started_task.h"

#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using zuvo::ContextMenuPlacement;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::startTask;

namespace {

// A window with a root area for dialogs, as the root view sets it up.
const QByteArray menuWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
Window {
    id: window
    width: 700; height: 700; visible: true
    property var tapped: []
    property bool openWhenTapped: true
    Item { id: area; anchors.fill: parent; Component.onCompleted: Overlays.dialogParent = area }
    IosContextMenu {
        id: menu
        objectName: "menu"
        header: "频道：综合讨论"
        IosContextAction { label: "复制"; icon: "content_copy"; onTap: window.record("复制") }
        IosContextAction { label: "举报"; icon: "outlined_flag"; onTap: window.record("举报") }
        IosContextAction { label: "删除"; icon: "close"; destructive: true; onTap: window.record("删除") }
    }
    function record(label) {
        openWhenTapped = menu.opened
        tapped = tapped.concat([label])
    }
}
)";

// Gives null on timeout even when an item of that name exists but stays hidden, so a caller only
// has to test the pointer.
QQuickItem *waitForItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = nullptr;
    // The lookup is repeated on every poll because a popup's items may appear only after it opens;
    // qWaitFor runs the event loop in between, so animations and bindings go on.
    const bool shown = QTest::qWaitFor(
        [&] { return (item = findItem(window, name)) && item->isVisible(); }, 3000);
    return shown ? item : nullptr;
}

// The caller owns the window but the engine belongs to the harness, so the harness has to outlive
// the window. The tests declare it first, which makes the window go first at scope end.
std::unique_ptr<QQuickWindow> create(QmlHarness &harness, const QByteArray &qml)
{
    QQmlComponent component(&harness.engine());
    // The URL names no real file; it is the base for relative imports and the name shown in error
    // messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning().noquote() << component.errorString();
    // Null when the QML did not compile or its root is not a window, hence the QVERIFY after each
    // call.
    return window;
}

// The height is in pixels. The task completes when the sheet is dismissed, so a test must start it
// and go on sending input rather than wait for it here.
QCoro::Task<QVariant> openSheet(QObject *context, qreal height)
{
    return zuvo::showIosSheet(
        context, QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/Base/core/widgets/IosSheet.qml")), {},
        height);
}

} // namespace

// No state is shared between tests: each one that needs a window makes its own harness, so
// leftover popups or warnings cannot carry over.
class TestIosWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH lines of contextMenuPlacement, which runs once
    // per row.
    void contextMenuPlacement_data()
    {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<int>("actions");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QPointF>("expected");

        // In this area x is held to 16..720, where 720 = 1000 − 280, and y starts at 60 and ends
        // at a bound that falls by 52 for each action.
        const QSizeF area(1000, 700);
        QTest::newRow("inside") << QPointF(300, 200) << 4 << area << QPointF(300, 200);
        QTest::newRow("left edge") << QPointF(5, 200) << 4 << area << QPointF(16, 200);
        QTest::newRow("right edge") << QPointF(990, 200) << 4 << area << QPointF(720, 200);
        // The bound itself is allowed: an anchor exactly on it is not moved.
        QTest::newRow("at the right bound") << QPointF(720, 200) << 4 << area << QPointF(720, 200);
        QTest::newRow("top edge") << QPointF(300, 10) << 4 << area << QPointF(300, 60);
        // 700 − 4 × 52 − 100 = 392.
        QTest::newRow("bottom, four rows") << QPointF(300, 690) << 4 << area << QPointF(300, 392);
        // One row leaves more room than four: 700 − 52 − 100 = 548.
        QTest::newRow("bottom, one row") << QPointF(300, 690) << 1 << area << QPointF(300, 548);
        // Both axes are limited at once: x to 1000 − 280 = 720 and y to 700 − 2 × 52 − 100 = 496.
        QTest::newRow("corner") << QPointF(999, 699) << 2 << area << QPointF(720, 496);
        // Too small for the ranges: the top-left margins.
        QTest::newRow("narrow area")
            << QPointF(200, 100) << 1 << QSizeF(250, 700) << QPointF(16, 100);
        // The lower bound would be 500 − 12 × 52 − 100 = −224, above the top margin of 60. The
        // margin wins, so the menu starts on screen.
        QTest::newRow("many rows in a low area")
            << QPointF(300, 300) << 12 << QSizeF(1000, 500) << QPointF(300, 60);
    }
    void contextMenuPlacement()
    {
        QFETCH(QPointF, anchor);
        QFETCH(int, actions);
        QFETCH(QSizeF, area);
        QFETCH(QPointF, expected);
        QCOMPARE(ContextMenuPlacement::place(anchor, actions, area), expected);
    }

    // The panel opens at the placement; only rows between others have a
    // divider; a destructive row is in the error colour; a tap closes the
    // menu and then runs the action.
    void contextMenuRowsAndTap()
    {
        QmlHarness harness;
        auto window = create(harness, menuWindow);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *menu = window->findChild<QObject *>(QStringLiteral("menu"));
        // The menu is known here only as a QObject, so the spy needs the string form of the
        // signal.
        QSignalSpy closed(menu, SIGNAL(closed()));
        // The anchor is set before opening and lies beyond both bounds, so the panel can only
        // match if the placement was applied to the real window size.
        menu->setProperty("anchor", QPointF(990, 690));
        QMetaObject::invokeMethod(menu, "open");

        QQuickItem *panel = waitForItem(window.get(), QStringLiteral("contextMenuPanel"));
        QVERIFY(panel);
        // With three actions in a 700 × 700 window this is (420, 444).
        QCOMPARE(QPointF(panel->x(), panel->y()), QPointF(700 - 280, 700 - 3 * 52 - 100));
        // The 280 kept free on the right is this width plus the margin of 16.
        QCOMPARE(panel->width(), 264.0);

        const QList<QQuickItem *> dividers
            = findVisibleItems(panel, QStringLiteral("contextMenuDivider"));
        const QList<QQuickItem *> labels
            = findVisibleItems(panel, QStringLiteral("contextMenuLabel"));
        QCOMPARE(dividers.size(), qsizetype(2));
        QCOMPARE(labels.size(), qsizetype(3));
        // A QML singleton exists once per engine, so it is taken from the engine that made the
        // menu; the colours then come from the same theme object.
        auto *theme = harness.engine().singletonInstance<QObject *>(
            qmlTypeId("Zuvo.Base", 1, 0, "ZuvoTheme"));
        QCOMPARE(labels.at(0)->property("color"), theme->property("onSurface"));
        QCOMPARE(labels.at(1)->property("color"), theme->property("onSurface"));
        QCOMPARE(labels.at(2)->property("color"), theme->property("error"));

        QTest::qWait(250); // the entrance ends
        // Row names count from 0, so this is the second action. value(0) gives null for an empty
        // list where at(0) would assert.
        QVERIFY(clickItem(findVisibleItems(panel, QStringLiteral("contextMenuRow1")).value(0)));
        QCOMPARE(window->property("tapped").toStringList(), QStringList { QStringLiteral("举报") });
        // The property starts as true and record() overwrites it with menu.opened, so false proves
        // that the menu had already left its open state when the action ran.
        QCOMPARE(window->property("openWhenTapped").toBool(), false);
        // The closed signal may come later than the tap, after an exit animation, so it is waited
        // for and not compared at once.
        QTRY_COMPARE(closed.count(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    void contextMenuTapOutsideRunsNothing()
    {
        QmlHarness harness;
        auto window = create(harness, menuWindow);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *menu = window->findChild<QObject *>(QStringLiteral("menu"));
        QSignalSpy closed(menu, SIGNAL(closed()));
        menu->setProperty("anchor", QPointF(100, 100));
        QMetaObject::invokeMethod(menu, "open");
        QVERIFY(waitForItem(window.get(), QStringLiteral("contextMenuPanel")));
        QTest::qWait(250);

        // The panel starts at (100, 100) and is 264 wide with three rows of 52, so this point is
        // well clear of it yet inside the window.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(600, 600));
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(window->property("tapped").toStringList().isEmpty());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // The rows reach the menu through their actions: a menu opened a second
    // time still runs a tapped action once, and only once.
    void contextMenuReopenedRunsActionOnce()
    {
        QmlHarness harness;
        auto window = create(harness, menuWindow);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *menu = window->findChild<QObject *>(QStringLiteral("menu"));
        QSignalSpy closed(menu, SIGNAL(closed()));
        menu->setProperty("anchor", QPointF(100, 100));
        // Two openings are dismissed without an action. The spy is never cleared, so its count
        // equals the number of openings so far.
        for (int opening = 1; opening <= 2; ++opening) {
            QMetaObject::invokeMethod(menu, "open");
            QVERIFY(waitForItem(window.get(), QStringLiteral("contextMenuPanel")));
            QTest::qWait(250);
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(600, 600));
            QTRY_COMPARE(closed.count(), opening);
        }
        QMetaObject::invokeMethod(menu, "open");
        QQuickItem *panel = waitForItem(window.get(), QStringLiteral("contextMenuPanel"));
        QVERIFY(panel);
        QTest::qWait(250);
        // This third opening is the one that gets a tap. Had each opening added another connection
        // to the action, the list below would hold several entries.
        QVERIFY(clickItem(findVisibleItems(panel, QStringLiteral("contextMenuRow2")).value(0)));
        QTRY_COMPARE(closed.count(), 3);
        // Leaves time for a late second run to show up before the list is compared.
        QTest::qWait(50);
        QCOMPARE(window->property("tapped").toStringList(), QStringList { QStringLiteral("删除") });
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // A press released away from the row runs nothing and the row comes
    // back to full size.
    void pressReleasedOutsideDoesNotTap()
    {
        QmlHarness harness;
        auto window = create(harness, R"(
import QtQuick
import Zuvo
Window {
    id: window
    width: 300; height: 300; visible: true
    property int taps: 0
    IosPressable {
        objectName: "pressable"
        width: 200; height: 50
        onTapped: window.taps++
        Rectangle { anchors.fill: parent; color: "steelblue" }
    }
}
)");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *pressable = findItem(window.get(), QStringLiteral("pressable"));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(100, 25));
        // The press effect must have fully built up first; otherwise the later check for 0 could
        // pass without the row ever having shrunk.
        QTRY_VERIFY(pressable->property("progress").toReal() > 0.99);
        // The row is only 50 high, so y = 200 is outside it but still in the window.
        QTest::mouseMove(window.get(), QPoint(100, 200));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(100, 200));
        QTRY_COMPARE(pressable->property("progress").toReal(), 0.0);
        QCOMPARE(window->property("taps").toInt(), 0);

        // An ordinary click must still count, which shows that the zero above came from the
        // release position and not from a row that ignores input.
        QVERIFY(clickItem(pressable));
        QCOMPARE(window->property("taps").toInt(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // The clear button shows only while a clearable field holds text; it
    // empties the field and reports "".
    void searchBarClearButton()
    {
        QmlHarness harness;
        auto window = create(harness, R"(
import QtQuick
import Zuvo
Window {
    width: 300; height: 200; visible: true
    property var reported: []
    Column {
        IosSearchBar {
            objectName: "clearable"; width: 280; clearable: true; hint: "搜索频道"
            onChanged: text => reported = reported.concat([text])
        }
        IosSearchBar { objectName: "plain"; width: 280; hint: "搜索表情" }
    }
}
)");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *clearable = findItem(window.get(), QStringLiteral("clearable"));
        QQuickItem *plain = findItem(window.get(), QStringLiteral("plain"));
        // Searched within the one bar because both bars contain a button of this name. findItem
        // also returns hidden items, which the next check relies on.
        QQuickItem *clear = findItem(clearable, QStringLiteral("searchClearButton"));
        QVERIFY(!clear->isVisible());

        // The click gives the field focus; without it the key events would not reach the text.
        QVERIFY(clickItem(findItem(clearable, QStringLiteral("searchField"))));
        QTest::keyClick(window.get(), Qt::Key_A);
        QTest::keyClick(window.get(), Qt::Key_B);
        // Every keystroke reports the whole text, not just the new character. The outer
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(window->property("reported").toStringList(),
                 (QStringList { QStringLiteral("a"), QStringLiteral("ab") }));
        QVERIFY(clear->isVisible());
        QVERIFY(clickItem(clear));
        QCOMPARE(clearable->property("text").toString(), QString());
        QCOMPARE(window->property("reported").toStringList().last(), QString());
        QVERIFY(!clear->isVisible());

        // Holds text but is not clearable, so text alone must not bring up the button.
        plain->setProperty("text", QStringLiteral("笑"));
        QVERIFY(!findItem(plain, QStringLiteral("searchClearButton"))->isVisible());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // Without a height the panel is 62 % of the view; a tap on the backdrop
    // closes the sheet without a value.
    void sheetHeightAndDismissal()
    {
        QmlHarness harness;
        auto window = create(harness, R"(
import QtQuick
import Zuvo
Window {
    width: 600; height: 700; visible: true
    property var result: "unset"
    property int finishedCount: 0
    IosSheet {
        objectName: "sheet"
        Component.onCompleted: open()
        onFinished: value => { result = value; finishedCount++ }
        Rectangle { objectName: "filler"; width: parent.width; height: 2000; color: "teal" }
    }
}
)");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *panel = waitForItem(window.get(), QStringLiteral("sheetPanel"));
        QVERIFY(panel);
        // 0.62 × 700 = 434, so the panel comes to rest at y = 266. The height is fixed at once,
        // while y is waited for as the panel slides in.
        QCOMPARE(panel->height(), 0.62 * 700);
        QTRY_COMPARE(panel->y(), 700 - 0.62 * 700);
        // The content never goes beyond the panel below the handle.
        QQuickItem *slot = findItem(panel, QStringLiteral("sheetContent"));
        // The filler is 2000 high, far more than the 434 of the panel, so this holds only if the
        // slot is bounded by the panel and not by its content.
        QVERIFY(slot->y() + slot->height() <= panel->height());

        // y = 100 is above the panel's top edge at 266, so the click lands on the backdrop.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(300, 100));
        QTRY_COMPARE(window->property("finishedCount").toInt(), 1);
        // The property started as "unset", so an empty value here was really delivered by
        // finished. An undefined value from QML may arrive as null or invalid; both count as no
        // value.
        QVERIFY(window->property("result").isNull() || !window->property("result").isValid());

        // A height given in pixels wins; dismissing completes without a value.
        const auto result = startTask(openSheet(window->contentItem(), 360));
        QQuickItem *fixedPanel = nullptr;
        // The first sheet is still part of the window after closing, so only visible panels are
        // searched; a plain lookup by name could return the old one.
        QTRY_VERIFY(
            (fixedPanel
             = findVisibleItems(window->contentItem(), QStringLiteral("sheetPanel")).value(0)));
        QCOMPARE(fixedPanel->height(), 360.0);
        // The position is not checked for this sheet, so a fixed wait covers its entrance before
        // the click.
        QTest::qWait(300);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(300, 100));
        // Two levels are checked: has_value says that the task completed, and the invalid QVariant
        // inside says that it completed without a result.
        QTRY_VERIFY(result->has_value());
        QVERIFY(!(*result)->isValid());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }

    // A dialog that cannot be made is refused with its reason logged, as if
    // it had been dismissed, instead of taking the program down.
    void aBrokenDialogIsRefused_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::newRow("syntax error") << QByteArray("import QtQuick\nItem {\n");
        QTest::newRow("unknown type") << QByteArray("import QtQuick\nNoSuchDialog {}\n");
        // Empty text is the signal to write no file at all, so the path points to nothing.
        QTest::newRow("missing file") << QByteArray();
        // Unlike the rows above, this one compiles and fails only on creation, because the dialog
        // is run with no properties.
        QTest::newRow("required property not given")
            << QByteArray("import Zuvo\nZuvoDialog { required property string message }\n");
    }
    void aBrokenDialogIsRefused()
    {
        QFETCH(QByteArray, qml);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("BrokenDialog.qml"));
        // The file is closed and flushed at the end of this block, before the QML engine reads it.
        if (!qml.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(qml);
        }
        QmlHarness harness;
        auto window = create(harness, R"(
import QtQuick
Window { width: 300; height: 300; visible: true }
)");
        QVERIFY(window);
        // Must be set up before the dialog runs. The test also fails if no such message arrives,
        // so this proves that the reason is logged, whether loading or creation failed.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^dialog cannot be (loaded|created):")));
        // Runs an event loop until the task ends, so a refused dialog must complete its task;
        // otherwise the test would hang here.
        const QVariant result = QCoro::waitFor(
            zuvo::execDialog(window->contentItem(), QUrl::fromLocalFile(path), {}));
        QVERIFY(!result.isValid());
        // Nothing may be left on screen after the refusal, not even an empty card.
        QVERIFY(findVisibleItems(window->contentItem(), QStringLiteral("dialogCard")).isEmpty());
    }
};

// The test class is defined in a .cpp file, so its moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestIosWidgets)
#include "tst_ios_widgets.moc"
