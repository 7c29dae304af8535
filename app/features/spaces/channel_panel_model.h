#pragma once

#include "core/models/stoat_server.h"
#include "core/widgets/row_list_model.h"
#include "features/spaces/channel_menu.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;
class LastMessage;

// One row of the panel.
struct ChannelPanelRow
{
    QString key;
    bool category = true; // else a channel
    QString categoryId;
    QString title;
    bool open = true;
    bool manageable = false;
    bool addsVoice = false;
    QString channelId;
    bool isVoice = false;
    int unread = 0;
    QString preview;
    bool muted = false;
    int voiceCount = 0;
    QString voiceLine;
    bool inVoice = false;

    friend bool operator==(const ChannelPanelRow &, const ChannelPanelRow &) = default;
};

// The compact channel panel of one space: a header row per category in the
// space's order, then "其他" for the channels no category lists, each
// followed (while open) by its visible channels, favourites first. A channel
// is visible while its permissions are unknown or allow viewing (bit 20).
//
// It follows only what concerns its space: the space, its channel list and
// permissions, and the unread counts, previews and permissions of its own
// channels; favourites, muted channels and user names for all. Changes come
// as row-level inserts, removals, moves and dataChanged.
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class ChannelPanelModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<ChannelPanelRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    // The space as the snapshot has it now.
    Q_PROPERTY(zuvo::StoatServer space READ space NOTIFY summaryChanged)
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY summaryChanged)
    Q_PROPERTY(QString bannerUrl READ bannerUrl NOTIFY summaryChanged)
    // All of the space's channels, whatever the user may see.
    Q_PROPERTY(int channelCount READ channelCount NOTIFY summaryChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY summaryChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY summaryChanged)
    // Owner, or known rights to manage the space or its channels.
    Q_PROPERTY(bool canManage READ canManage NOTIFY summaryChanged)
    // "创建分组" below the list: a manager of a space without categories.
    Q_PROPERTY(bool showCreateCategory READ showCreateCategory NOTIFY summaryChanged)
    // "该空间暂无频道".
    Q_PROPERTY(bool noChannels READ noChannels NOTIFY summaryChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        KeyRole, // unique per row
        CategoryIdRole, // the block's category id ("__uncategorized__" for 其他)
        TitleRole, // category title or channel name
        OpenRole, // category: its channels are shown
        ManageableRole, // category: "+" and long press are offered
        AddsVoiceRole, // category: "+" creates a voice channel
        ChannelIdRole,
        IsVoiceRole,
        UnreadRole, // 0 when none
        UnreadTextRole, // the pill's text
        PreviewRole, // text channels: the last message, else empty
        MutedRole, // the channel's own level is "none"
        VoiceCountRole, // voice: who is in the room (the own call's list when it is ours)
        VoiceLineRole, // voice: the own call's names joined by "、", or "N 人在语音", or empty
        InVoiceRole, // voice: the own call is in this channel
    };
    Q_ENUM(Role)

    enum Kind { CategoryRow, ChannelRow };
    Q_ENUM(Kind)

    // What a tap on a channel leads to.
    enum Opening { OpenChat, NoVoicePermission, JoinVoice };
    Q_ENUM(Opening)

    static inline const QString uncategorizedId = QStringLiteral("__uncategorized__");

    explicit ChannelPanelModel(QObject *parent = nullptr);
    ~ChannelPanelModel() override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);

    const StoatServer &space() const { return m_space; }
    QString spaceName() const { return m_space.name(); }
    QString bannerUrl() const;
    int channelCount() const { return int(m_space.channelIds().size()); }
    int onlineCount() const { return m_onlineCount; }
    int memberCount() const { return m_memberCount; }
    bool canManage() const { return m_canManage; }
    bool showCreateCategory() const { return m_canManage && m_space.categories().isEmpty(); }
    bool noChannels() const { return m_noChannels; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Opens or closes a category; kept in memory while the model lives,
    // for every space it shows.
    Q_INVOKABLE void toggleCategory(const QString &categoryId);
    // A text channel is selected and marked read (OpenChat); a voice
    // channel is only checked for the right to connect.
    Q_INVOKABLE zuvo::ChannelPanelModel::Opening openChannel(const QString &channelId);
    Q_INVOKABLE zuvo::ChannelMenu menuFor(const QString &channelId) const;
    // The banner card's tap: the space's header link in the browser. No
    // link is silent; a link that is not http(s) or a refused launch is a
    // notice. Nothing follows once the model is gone.
    Q_INVOKABLE void openHeaderLink();

    // The preview of a last message in a space: author label and body.
    static QString previewText(const LastMessage &message, const QString &spaceId,
                               const AppState &session);

signals:
    void sessionChanged();
    void serverIdChanged();
    void summaryChanged();
    // A text for the snack bar.
    void notice(const QString &text);

private:
    QCoro::Task<void> openHeaderLinkTask(QString spaceId);
    void connectSpace();
    void rebuild();
    void follow(const QStringList &channelIds);
    void clearFollowed();
    bool isSelfOwner() const;

    QPointer<AppState> m_session;
    QString m_serverId;
    StoatServer m_space;
    QSet<QString> m_closed;
    int m_onlineCount = 0;
    int m_memberCount = 0;
    bool m_canManage = false;
    bool m_noChannels = false;
    QList<QMetaObject::Connection> m_sessionConnections;
    QList<QMetaObject::Connection> m_spaceConnections;
    QHash<QString, QList<QMetaObject::Connection>> m_channelConnections;
};

} // namespace zuvo
