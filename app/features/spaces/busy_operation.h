#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// What a dialog that sends a change runs its request through: `busy` holds
// while the request runs (the dialog disables its buttons and shows "…中…"),
// a second start is refused meanwhile, and `finished` reports the outcome
// with the notice to show (empty: none). After an accepted change the Ready
// snapshot has been reloaded and `changed` goes out before `finished`.
// Results are dropped when the object (and so its dialog) is gone.
class BusyOperation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("base of the operations")
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit BusyOperation(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    bool busy() const { return m_busy; }

signals:
    void sessionChanged();
    void busyChanged();
    void changed();
    void finished(bool ok, const QString &notice);

protected:
    // False (nothing starts) without a session or while busy; else sets busy.
    bool begin();
    // Clears busy and reports.
    void end(bool ok, const QString &notice);

    QPointer<AppState> m_session;

private:
    bool m_busy = false;
};

} // namespace zuvo
