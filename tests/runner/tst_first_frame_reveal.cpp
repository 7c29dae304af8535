/*
 * Checks that a top-level window is shown fully transparent and turns opaque once a frame has been
 * presented, while a window with a transient parent is opaque from the start. The FirstFrameReveal
 * object exists before any window is shown.
 */
#include "first_frame_reveal.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using zuvo::engine::FirstFrameReveal;

class TestFirstFrameReveal : public QObject
{
    Q_OBJECT

private slots:
    void windowTurnsOpaqueWithItsFirstFrame()
    {
        FirstFrameReveal reveal;
        QQuickWindow window;
        window.setColor(QColor(0x12, 0x34, 0x56));
        window.resize(320, 200);
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.show();
        QCOMPARE(window.opacity(), 0.0);
        QVERIFY(frames.isEmpty());

        QTRY_COMPARE(window.opacity(), 1.0);
        QVERIFY(!frames.isEmpty());
        // What was revealed is the window's own background.
        QCOMPARE(window.grabWindow().pixelColor(10, 10), QColor(0x12, 0x34, 0x56));

        // Shown again later, it stays opaque.
        window.hide();
        // Drops the native window, so the next show() has to create a new one; opacity is compared
        // at once, without waiting for a frame.
        window.destroy();
        window.show();
        QCOMPARE(window.opacity(), 1.0);
    }

    // Popups and dialogs of the window appear as usual.
    void transientWindowsAreLeftAlone()
    {
        FirstFrameReveal reveal;
        QQuickWindow window;
        QQuickWindow dialog;
        // Set before show(), since the parent is what sets this window apart.
        dialog.setTransientParent(&window);
        window.show();
        dialog.show();
        QCOMPARE(dialog.opacity(), 1.0);
    }
};

QTEST_MAIN(TestFirstFrameReveal)
#include "tst_first_frame_reveal.moc"
