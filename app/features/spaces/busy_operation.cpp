/*
 * Guards a derived operation with one busy flag: begin() claims it and end() releases it before
 * emitting finished, so a handler of that signal can start the next request.
 */
#include "features/spaces/busy_operation.h"

#include "state/app_state.h"

namespace zuvo {

BusyOperation::BusyOperation(QObject *parent) : QObject(parent) { }

void BusyOperation::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

bool BusyOperation::begin()
{
    if (!m_session || m_busy)
        return false;
    m_busy = true;
    emit busyChanged();
    return true;
}

void BusyOperation::end(bool ok, const QString &notice)
{
    m_busy = false;
    emit busyChanged();
    emit finished(ok, notice);
}

} // namespace zuvo
