#include "qml_warnings.h"

#include <QTest>

namespace zuvo::testing {

namespace {

// The handler that was current when ours went on top: QtTest's own, which
// honours QTest::ignoreMessage and QTest::failOnWarning.
QtMessageHandler below = nullptr;

void qmlWarningHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // QtTest checks its expected lines first, so a line the test expects
    // stays a pass; any other QML warning fails the running test function.
    if (type == QtWarningMsg && QTest::currentTestFunction() && isQmlWarning(context, message)) {
        QTest::failOnWarning(QRegularExpression(
            QLatin1Char('^') + QRegularExpression::escape(message) + QLatin1Char('$')));
    }
    if (below)
        below(type, context, message);
}

} // namespace

bool isQmlWarning(const QMessageLogContext &context, const QString &message)
{
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js")
        || category.startsWith(QLatin1String("qt.qml")))
        return true;
    static const QRegularExpression qmlLine(
        QStringLiteral(R"(\.qml(:\d+)*:? |^QML |^QQml|^<Unknown File>|Binding loop detected)"));
    return qmlLine.match(message).hasMatch();
}

void failOnQmlWarnings()
{
    // Only while QtTest runs the tests: before qExec its own handler would
    // go on top of ours, and after it ours would hand lines to a log that
    // is gone.
    if (!QTest::currentTestFunction())
        return;
    const QtMessageHandler previous = qInstallMessageHandler(qmlWarningHandler);
    if (previous != qmlWarningHandler)
        below = previous;
}

void expectQmlWarning(const QRegularExpression &pattern)
{
    QTest::ignoreMessage(QtWarningMsg, pattern);
}

} // namespace zuvo::testing
