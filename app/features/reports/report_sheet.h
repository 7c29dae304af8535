#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QObject;

namespace zuvo {

class AppState;

// Opens the report form for a user ("user", the user id, the user name as
// preview) or a message ("message", its id, its text) in the view of
// context's QML engine; completes when the sheet closes.
QCoro::Task<void> showReportSheet(QObject *context, AppState *session, QString preview,
                                  QString targetId, QString targetType);

} // namespace zuvo
