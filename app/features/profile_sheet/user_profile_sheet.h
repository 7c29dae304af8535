#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QObject;

namespace zuvo {

class AppState;

// Opens the profile sheet of a user in the view of context's QML engine and
// completes when it closes. A user the session does not know yet is
// fetched in the background into the user cache; the sheet shows a
// progress indicator until then (for good when the fetch fails).
QCoro::Task<void> showUserProfileSheet(QObject *context, AppState *session, QString userId);

} // namespace zuvo
