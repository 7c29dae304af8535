/*
 * Checks the queue behind short notices and the QML host that displays them. The first two tests
 * drive a SnackBar directly: show() either displays a notice or queues it, and hideCurrent(), the
 * duration or clear() ends it. The last test loads a host in a real window, finds its bar through
 * SnackBar::of() and inspects the text item it fills.
 */
#include "core/widgets/snack_bar.h"
#include "qml_harness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using zuvo::SnackBar;
using zuvo::testing::QmlHarness;

class TestSnackBar : public QObject
{
    Q_OBJECT

private slots:
    void noticesShowOneAtATimeInOrder()
    {
        SnackBar bar;
        bar.show(QStringLiteral("first"));
        QVERIFY(bar.isShowing());
        QCOMPARE(bar.text(), QStringLiteral("first"));
        // No duration was passed to show(), so this is the default.
        QCOMPARE(bar.currentDurationMs(), 4000);

        bar.show(QStringLiteral("second"), 30);
        QCOMPARE(bar.text(), QStringLiteral("first")); // waits its turn
        QCOMPARE(bar.queuedCount(), 1);

        bar.hideCurrent(); // replacing: hide, then the next one shows
        QCOMPARE(bar.text(), QStringLiteral("second"));
        QCOMPARE(bar.currentDurationMs(), 30);
        // The 30 ms run on a real timer, so the end is polled for; the queue is empty by then and
        // nothing follows.
        QTRY_VERIFY(!bar.isShowing()); // ends after its own duration
    }

    void clearDropsQueuedNotices()
    {
        SnackBar bar;
        bar.show(QStringLiteral("a"));
        bar.show(QStringLiteral("b"));
        bar.clear();
        QVERIFY(!bar.isShowing());
        QCOMPARE(bar.queuedCount(), 0);
    }

    void hostShowsTheNoticeAsPlainText()
    {
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        // The notice floats in the window's overlay.
        component.setData("import QtQuick\nimport Zuvo\nWindow { width: 600; height: 400; "
                          "visible: true; SnackBarHost { anchors.fill: parent } }",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);

        SnackBar *bar = SnackBar::of(root.get());
        QVERIFY(bar);
        // Markup in the notice tells the formats apart: as rich text the tags would vanish from
        // view.
        bar->show(QStringLiteral("<b>无法打开链接</b>"));
        auto *text = root->findChild<QObject *>(QStringLiteral("snackBarText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("<b>无法打开链接</b>"));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        // The opacity need not be 1 right after show(), so the test waits for it.
        QTRY_COMPARE(root->findChild<QQuickItem *>(QStringLiteral("snackBar"))->opacity(), 1.0);
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_snack_bar.moc"
