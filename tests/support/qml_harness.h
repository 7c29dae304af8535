#pragma once

#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace zuvo::testing {

// Loads QML views of the "Zuvo" module offscreen and collects every warning
// and error the engine reports. Any QML warning also fails the running test
// function at once (see qml_warnings.h), unless the test expects it.
class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine &engine() { return m_engine; }

    // Creates the component at url; returns nullptr (with the errors among
    // warnings()) when it cannot be created. The harness owns the object.
    QObject *load(const QUrl &url);
    static QUrl moduleUrl(const QString &relativePath); // "features/shell/Main.qml"

    QStringList warnings() const { return m_warnings; }

private:
    QQmlEngine m_engine;
    QStringList m_warnings;
    std::unique_ptr<QObject> m_root;
};

} // namespace zuvo::testing

// Fails the current test when the harness saw any QML warning or error.
#define ZUVO_VERIFY_NO_QML_WARNINGS(harness)                                                       \
    QVERIFY2((harness).warnings().isEmpty(),                                                       \
             qPrintable((harness).warnings().join(QLatin1Char('\n'))))
