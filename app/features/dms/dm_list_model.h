#pragma once

#include "core/models/stoat_channel.h"
#include "core/widgets/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// One conversation of the DM list as its row shows it.
struct DmRow
{
    StoatChannel channel;
    QString name;
    QString peerId;
    QString avatarId;
    bool group = false;
    bool muted = false;
    bool favorite = false;
    int unread = 0;

    QString key() const { return channel.id(); }
    bool operator==(const DmRow &other) const;
};

// The DM list of the "私信" tab: the given conversations with favourites
// first, each group in the given order, and what each row shows. Rows follow
// the favourites, unread counts, muted channels and known users.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DmListModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DmRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(
        QList<zuvo::StoatChannel> channels READ channels WRITE setChannels NOTIFY channelsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::DisplayRole, // dmChannelDisplayName
        ChannelRole = Qt::UserRole, // the StoatChannel
        ChannelIdRole, // its id
        AvatarUserIdRole, // the peer id, else the channel id
        AvatarIdRole, // the peer's avatar id; empty when none or unknown
        GroupRole, // a group conversation: the subtitle "群聊"
        MutedRole, // own notification level "none"
        FavoriteRole, // in the favourites
        UnreadRole, // unread count
        UnreadTextRole, // the pill's text: the count, "99+" from 100 on
    };
    Q_ENUM(Role)

    explicit DmListModel(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    const QList<StoatChannel> &channels() const { return m_channels; }
    void setChannels(const QList<StoatChannel> &channels);
    int count() const { return rowCount(); }

    QHash<int, QByteArray> roleNames() const override;

    // The unread pill's text for a count.
    static QString unreadText(int count);

Q_SIGNALS:
    void sessionChanged();
    void channelsChanged();
    void countChanged();

private:
    void rebuild();
    QVariant rowData(const DmRow &row, int role) const override;

    QPointer<AppState> m_session;
    QList<StoatChannel> m_channels;
};

} // namespace zuvo
