#pragma once

#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The page state of the desktop workspace. Its own state is three fields:
// the rail section, whether the member panel is toggled on, and whether a
// search page opened by Ctrl+K is still open. Everything else it offers is
// derived from the session's selection and snapshot when they change.
class DesktopScaffoldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(int section READ section NOTIFY sectionChanged)
    Q_PROPERTY(bool showMembers READ showMembers NOTIFY showMembersChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchOpenChanged)
    // Whether a global search page exists to open; until one does, the
    // search action does nothing.
    Q_PROPERTY(bool searchAvailable READ searchAvailable WRITE setSearchAvailable NOTIFY
                   searchAvailableChanged)
    // The selected channel when the snapshot holds it, else empty.
    Q_PROPERTY(QString selectedChannelId READ selectedChannelId NOTIFY derivedChanged)
    // The selected space, else the selected channel's space, when joined.
    Q_PROPERTY(QString currentServerId READ currentServerId NOTIFY derivedChanged)
    // Section 0 with neither a current space nor a selected channel.
    Q_PROPERTY(bool showDiscovery READ showDiscovery NOTIFY derivedChanged)
    // The member panel shows: section 0, toggled on, and the selected
    // channel belongs to a space.
    Q_PROPERTY(bool showMemberPanel READ showMemberPanel NOTIFY derivedChanged)
    // The selected StoatChannel, or undefined.
    Q_PROPERTY(QVariant selectedChannel READ selectedChannel NOTIFY derivedChanged)
    // The space of the selected channel, for the member panel.
    Q_PROPERTY(QString selectedChannelSpaceId READ selectedChannelSpaceId NOTIFY derivedChanged)

public:
    enum Section { Spaces = 0, Messages = 1, Profile = 2, Friends = 3 };
    Q_ENUM(Section)

    explicit DesktopScaffoldState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    int section() const { return m_section; }
    bool showMembers() const { return m_showMembers; }
    bool searchOpen() const { return m_searchOpen; }
    bool searchAvailable() const { return m_searchAvailable; }
    void setSearchAvailable(bool available);
    const QString &selectedChannelId() const { return m_selectedChannelId; }
    const QString &currentServerId() const { return m_currentServerId; }
    bool showDiscovery() const
    {
        return m_section == Spaces && m_currentServerId.isEmpty() && m_selectedChannelId.isEmpty();
    }
    bool showMemberPanel() const
    {
        return m_section == Spaces && m_showMembers && !m_selectedChannelSpaceId.isEmpty();
    }
    const QString &selectedChannelSpaceId() const { return m_selectedChannelSpaceId; }
    QVariant selectedChannel() const;

    // A space icon: selects the space (also the current one), clears the
    // channel and goes to the spaces section.
    Q_INVOKABLE void selectSpace(const QString &serverId);
    // "发现": clears both selections and goes to the spaces section.
    Q_INVOKABLE void openDiscovery();
    // A rail section; the selection stays.
    Q_INVOKABLE void selectSection(int section);
    Q_INVOKABLE void toggleMembers();
    // A tapped channel of the side panel: a text channel (or DM) is selected
    // and marked read; voice rooms are not joined from here.
    Q_INVOKABLE void openChannel(const QString &channelId);
    // A tapped friend: opens (or creates) the DM, adds it to the snapshot
    // when it is missing, selects it and goes to "私信". Never fails: a
    // refused open changes nothing.
    Q_INVOKABLE void openContact(const QString &userId);
    QCoro::Task<void> openContactTask(QString userId);
    // Steps through the current space's text channels, wrapping at both ends.
    Q_INVOKABLE void cycleChannel(int delta);
    // Ctrl+K: true when a search page is to be opened now (none is open and
    // one exists); it then counts as open until endSearch().
    Q_INVOKABLE bool beginSearch();
    Q_INVOKABLE void endSearch();

signals:
    void sessionChanged();
    void sectionChanged();
    void showMembersChanged();
    void searchOpenChanged();
    void searchAvailableChanged();
    void derivedChanged();

private:
    void setSection(int section);
    void derive();

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    int m_section = Spaces;
    bool m_showMembers = false;
    bool m_searchOpen = false;
    bool m_searchAvailable = false;
    QString m_selectedChannelId;
    QString m_currentServerId;
    QString m_selectedChannelSpaceId;
    std::optional<StoatChannel> m_selectedChannel;
};

} // namespace zuvo
