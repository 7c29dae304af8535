#include "qml_harness.h"

#include <QQuickWindow>
#include <QTest>

using zuvo::testing::QmlHarness;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithoutWarnings()
    {
        QmlHarness harness;
        QObject *root = harness.load(QmlHarness::moduleUrl(QStringLiteral("features/shell/Main.qml")));
        QVERIFY(root);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);

        auto *window = qobject_cast<QQuickWindow *>(root);
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("ZUVONelu"));
        QCOMPARE(window->minimumSize(), QSize(940, 600));
        QVERIFY(window->findChild<QObject *>(QStringLiteral("placeholderView")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
