#pragma once

#include "core/widgets/row_list_model.h"
#include "state/app_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One DM row as the delegates read it.
struct DesktopDmRow
{
    QString channelId;
    QString name;
    QString avatarKey; // the peer's id, else the channel's
    QString avatarId;
    int unread = 0;
    QString preview;
    QString time;
    bool muted = false;
    bool favorite = false;
    bool selected = false;

    const QString &key() const { return channelId; }
    friend bool operator==(const DesktopDmRow &, const DesktopDmRow &) = default;
};

// The desktop DM list: the direct messages, groups and other channels that
// belong to no space, in snapshot order with the favourites first. A live
// change of one channel (unread count, last message) updates its row alone.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DesktopDmListModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DesktopDmRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)

public:
    enum Role {
        ChannelIdRole = Qt::DisplayRole,
        NameRole = Qt::UserRole, // dmChannelDisplayName
        AvatarKeyRole, // the id the avatar is drawn from
        AvatarIdRole, // the peer's picture, or empty
        UnreadRole,
        PreviewRole, // the last message's content as stored, or "暂无消息"
        TimeRole,
        MutedRole,
        FavoriteRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit DesktopDmListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();

private:
    QVariant rowData(const DesktopDmRow &row, int role) const override;
    void rebuild();
    void refreshRow(const QString &channelId);
    DesktopDmRow row(const StoatChannel &channel) const;

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_sessionConnections;
    QList<QMetaObject::Connection> m_channelConnections;
};

} // namespace zuvo
