/*
 * Loads the shared QML controls together and fails on any warning, then checks the text field's
 * label and the icon table. The label is read through the field's object tree before and after
 * text is set. The icon test asks for path data by name, so a missing icon shows up as an empty
 * path.
 */
#include "core/widgets/zuvo_icon.h"
#include "qml_harness.h"

#include <QFont>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

using zuvo::testing::QmlHarness;

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void sharedWidgetsLoadWithoutWarnings()
    {
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
import Zuvo
Column {
    width: 400
    ZuvoAppBar { width: 400; title: "标题"; canGoBack: true }
    ZuvoFilledButton { text: "立即更新"; iconName: "download" }
    ZuvoTextButton { text: "返回" }
    ZuvoTextField { objectName: "field"; width: 300; label: "手机号" }
    ZuvoDivider { width: 400 }
    ZuvoIcon { width: 24; height: 24; name: "close"; color: "red" }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Widgets.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QCoreApplication::processEvents();
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);

        // The label rests inside the field and floats once there is text.
        auto *field = root->findChild<QQuickItem *>(QStringLiteral("field"));
        auto *label = field->findChild<QQuickItem *>(QStringLiteral("fieldLabel"));
        QVERIFY(label);
        // The label has 15 pixels at rest and 12 once floated.
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 15);
        // The new size is read right after this line without waiting, so it has to change at once
        // and not through an animation.
        field->setProperty("text", QStringLiteral("13800000000"));
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 12);
    }

    void iconsOfTheCaptionBarAndPagesExist()
    {
        // The name doubles as the failure message, which tells which icon is missing.
        for (const char *name : { "remove", "crop_square", "filter_none", "close", "arrow_back",
                                  "download", "system_update" })
            QVERIFY2(!zuvo::ZuvoIcon::pathData(QLatin1String(name)).isEmpty(), name);
        // An unknown name must give an empty path, otherwise the checks above would prove nothing.
        QVERIFY(zuvo::ZuvoIcon::pathData(QStringLiteral("nonexistent")).isEmpty());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
