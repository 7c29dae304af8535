#pragma once

#include <QMessageLogContext>
#include <QRegularExpression>
#include <QString>

namespace zuvo::testing {

// Turns every QML warning or error (TypeError, ReferenceError, unqualified
// access, binding loop, a component that cannot load, …) into a failure of
// the test function that is running, unless the test declared the line with
// expectQmlWarning (or QTest::ignoreMessage) first. The harness calls it
// whenever it builds or loads a view; a test that loads QML without the
// harness calls it itself. Harmless outside a test function and when called
// again.
void failOnQmlWarnings();

// A QML warning the running test function expects; it must then arrive.
void expectQmlWarning(const QRegularExpression &pattern);

// Whether a logged line comes from the QML engine or a Qt Quick item.
bool isQmlWarning(const QMessageLogContext &context, const QString &message);

} // namespace zuvo::testing
