#pragma once

#include "core/widgets/row_list_model.h"
#include "state/app_state.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One line of the desktop channel panel as the delegates read it.
struct DesktopChannelRow
{
    bool header = false;
    QString groupKey;
    QString title;
    bool open = true;
    QString channelId;
    QString name;
    bool isVoice = false;
    QString description;
    int unread = 0;
    QString preview;
    QString time;
    bool muted = false;
    bool selected = false;
    int voiceCount = 0;
    bool inVoice = false;

    QString key() const
    {
        return header ? QStringLiteral("header:") + groupKey : groupKey + u'/' + channelId;
    }
    friend bool operator==(const DesktopChannelRow &, const DesktopChannelRow &) = default;
};

// The channels of one space for the desktop side panel, grouped under
// collapsible category headers, with each channel's unread count, preview
// and time, and the space's header figures.
//
// Work follows the shown space only: a switch reads that space's channels
// and members, and a live change of one channel (unread count, last
// message) updates that channel's rows alone. The open flags belong to the
// model, keyed by category id, so they carry over to other spaces.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DesktopChannelPanelModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DesktopChannelRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // The space shown; empty for none.
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY headerChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY headerChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY headerChanged)
    // The signed-in user owns the space.
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY headerChanged)

public:
    enum Role {
        HeaderRole = Qt::DisplayRole, // true for a category header
        GroupKeyRole = Qt::UserRole, // category id, "__uncategorized", or empty
        TitleRole, // header title
        OpenRole, // header: its channels show
        ChannelIdRole,
        NameRole,
        IsVoiceRole,
        DescriptionRole, // trimmed; empty for none
        UnreadRole, // 0 when nothing is unread
        PreviewRole, // "author: text" or "暂无消息"; voice: "N 人在语音" or "语音频道"
        TimeRole, // the last message's short time, or ""
        MutedRole, // the channel's own level is "none"
        SelectedRole, // the open channel
        VoiceCountRole, // voice: who is in the room (the own call's list when it is ours)
        InVoiceRole, // voice: the own call is in this channel
    };
    Q_ENUM(Role)

    explicit DesktopChannelPanelModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    const QString &spaceName() const { return m_spaceName; }
    int onlineCount() const { return m_onlineCount; }
    int memberCount() const { return m_memberCount; }
    bool isOwner() const { return m_isOwner; }

    // A header tap: stores the negation of the group's open flag.
    Q_INVOKABLE void toggleCategory(const QString &groupKey);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void headerChanged();

private:
    QVariant rowData(const DesktopChannelRow &row, int role) const override;
    void connectSession();
    void followSpace();
    void rebuild();
    void refreshRows(const QString &channelId);
    void refreshAllRows();
    void refreshHeader();
    DesktopChannelRow channelRow(const QString &groupKey, const StoatChannel &channel) const;
    // "author: text" with mentions as names, or "暂无消息".
    QString previewText(const std::optional<LastMessage> &last) const;

    QPointer<AppState> m_session;
    QString m_serverId;
    QHash<QString, bool> m_openByCategory;
    QList<QMetaObject::Connection> m_sessionConnections;
    QList<QMetaObject::Connection> m_spaceConnections;
    QList<QMetaObject::Connection> m_channelConnections;
    QString m_spaceName;
    int m_onlineCount = 0;
    int m_memberCount = 0;
    bool m_isOwner = false;
};

} // namespace zuvo
