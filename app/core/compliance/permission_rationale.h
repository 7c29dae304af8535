#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QObject;

namespace zuvo {

// Explains a system permission before the caller asks the system for it.
// Shows the dialog over the view of context's QML engine; true when the user
// chose "继续授权", false for "暂不授权", a tap outside or any other dismissal.
// The dialog asks the system for nothing itself.
QCoro::Task<bool> showPermissionRationale(QObject *context, QString note, QString body,
                                          QString title);

} // namespace zuvo
