#pragma once

#include "features/shell/root_view_state.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// Takes connected sign-in links (at launch and while running) and asks the
// root view to open the approval page once the home screen shows on the
// official host: one page at a time, and the same request never twice.
class ConnectedLoginHandoff : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::RootViewState *rootState READ rootState WRITE setRootState NOTIFY
                   rootStateChanged REQUIRED)
    Q_PROPERTY(QString pendingRequestId READ pendingRequestId NOTIFY pendingChanged)

public:
    explicit ConnectedLoginHandoff(QObject *parent = nullptr);

    RootViewState *rootState() const { return m_rootState; }
    void setRootState(RootViewState *state);

    QString pendingRequestId() const { return m_pending; }

    // One app link; links of other kinds are the notification shell's.
    void receive(const QUrl &link);
    // The approval page opened by openRequested() was closed.
    Q_INVOKABLE void pageClosed();

Q_SIGNALS:
    void rootStateChanged();
    void pendingChanged();
    // Push the approval page for this request now.
    void openRequested(const QString &requestId);

private:
    void scheduleOpen();
    void openPending();

    QPointer<RootViewState> m_rootState;
    QString m_pending;
    QString m_last;
    bool m_opening = false;
};

} // namespace zuvo
