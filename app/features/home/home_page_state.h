#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// What the home screen needs of the session before its own screens exist:
// whether the first Ready snapshot is there, and the work that starts once
// its first frame is on screen.
class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)

public:
    explicit HomePageState(QObject *parent = nullptr);

    // The session the page shows; set before the page is shown. Starts the
    // Ready snapshot's sync with the server's events.
    AppState *session() const;
    void setSession(AppState *session);

    bool ready() const;
    bool firstFrameShown() const { return m_firstFrameShown; }

    // Waits for the first frame of the page's window, then starts the
    // offline queue's flush. Once.
    Q_INVOKABLE void watchFirstFrame(QQuickItem *page);

signals:
    void sessionChanged();
    void readyChanged();
    void firstFrameShownChanged();
    // The offline queue's flush was started.
    void flushStarted();

private:
    void watchWindow(QQuickWindow *window);
    void onFirstFrame();
    void startOfflineQueueFlush();

    QPointer<AppState> m_session;
    QMetaObject::Connection m_readyConnection;
    bool m_watching = false;
    bool m_firstFrameShown = false;
};

} // namespace zuvo
