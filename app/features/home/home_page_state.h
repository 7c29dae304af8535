#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace zuvo {

class AppState;

// What the home screen needs of the session before its own screens exist:
// whether the first Ready snapshot is there, and the work that starts once
// its first frame is on screen.
class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)

public:
    explicit HomePageState(QObject *parent = nullptr);

    // Defaults to AppState's instance; set before the page is shown. Starts
    // the Ready snapshot's sync with the server's events.
    void setAppState(AppState *appState);

    bool ready() const;
    bool firstFrameShown() const { return m_firstFrameShown; }

    // Waits for the first frame of the page's window, then starts the
    // offline queue's flush. Once.
    Q_INVOKABLE void watchFirstFrame(QQuickItem *page);

signals:
    void readyChanged();
    void firstFrameShownChanged();
    // The offline queue's flush was started.
    void flushStarted();

private:
    void watchWindow(QQuickWindow *window);
    void onFirstFrame();
    void startOfflineQueueFlush();

    QPointer<AppState> m_appState;
    QMetaObject::Connection m_readyConnection;
    bool m_watching = false;
    bool m_firstFrameShown = false;
};

} // namespace zuvo
