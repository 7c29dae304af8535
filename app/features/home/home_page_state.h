#pragma once

#include "core/models/stoat_channel.h"
#include "state/ready/ready_change.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The home screen's own state: whether the first Ready snapshot is there,
// the selected compact tab (kept while the layout switches), the tab
// badges, and the work that starts once its first frame is on screen.
class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)
    // 0 "社区", 1 "好友", 2 "私信", 3 "我的".
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    // In tab order: unread in the spaces' channels, received friend
    // requests, unread anywhere else, 0.
    Q_PROPERTY(QList<int> badges READ badges NOTIFY badgesChanged)
    // The badges' pill texts.
    Q_PROPERTY(QStringList badgeTexts READ badgeTexts NOTIFY badgesChanged)
    // The discovery choice while no space is selected: "热门" (true) or
    // "发现" (false).
    Q_PROPERTY(bool popular READ popular WRITE setPopular NOTIFY popularChanged)
    Q_PROPERTY(
        QList<zuvo::StoatChannel> directChannels READ directChannels NOTIFY directChannelsChanged)

public:
    explicit HomePageState(QObject *parent = nullptr);

    // The session the page shows; set before the page is shown. Starts the
    // Ready snapshot's sync with the server's events.
    AppState *session() const;
    void setSession(AppState *session);

    bool ready() const;
    bool firstFrameShown() const { return m_firstFrameShown; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    const QList<int> &badges() const { return m_badges; }
    QStringList badgeTexts() const;
    bool popular() const { return m_popular; }
    void setPopular(bool popular);

    // The desktop workspace from this view width on (logical pixels); a
    // width that is no number is compact.
    static constexpr qreal wideFrom = 1000.0;
    Q_INVOKABLE static bool isWide(qreal width) { return width >= wideFrom; }
    // A badge's text: the count below 100, "99+" from 100 on.
    static QString badgeText(int count);

    // Waits for the first frame of the page's window, then starts the
    // offline queue's flush and, after a sign-in by phone number, asks for
    // the contacts prompt. Once.
    Q_INVOKABLE void watchFirstFrame(QQuickItem *page);

    // The conversations outside spaces (DMs and groups) that the DM tabs
    // list.
    const QList<StoatChannel> &directChannels() const { return m_directChannels; }

signals:
    void directChannelsChanged();
    void sessionChanged();
    void readyChanged();
    void firstFrameShownChanged();
    void tabIndexChanged();
    void badgesChanged();
    void popularChanged();
    // The offline queue's flush was started.
    void flushStarted();
    // Show the address-book prompt (the flag is cleared already).
    void contactsPromptRequested();

private:
    void onReadyChanged(const ReadyChange &change);
    void updateDirectChannels();
    void watchWindow(QQuickWindow *window);
    void onFirstFrame();
    void startOfflineQueueFlush();
    void updateBadges();

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    int m_tabIndex = 0;
    bool m_popular = false;
    QList<int> m_badges { 0, 0, 0, 0 };
    bool m_watching = false;
    bool m_firstFrameShown = false;
    QList<StoatChannel> m_directChannels;
    QSet<QString> m_directIds; // of m_directChannels
};

} // namespace zuvo
