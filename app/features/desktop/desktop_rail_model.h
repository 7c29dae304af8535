#pragma once

#include "core/widgets/row_list_model.h"
#include "state/app_state.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One space icon of the rail.
struct DesktopRailRow
{
    QString serverId;
    QString name;
    QString iconId;
    int unread = 0;

    const QString &key() const { return serverId; }
    friend bool operator==(const DesktopRailRow &, const DesktopRailRow &) = default;
};

// The joined spaces of the desktop rail in snapshot order with each
// space's unread sum, and the unread sum of the channels no joined space
// lists (the "私信" badge). A change of unread counts touches only the
// spaces of the channels whose counts changed.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DesktopRailModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DesktopRailRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(int dmUnread READ dmUnread NOTIFY dmUnreadChanged)

public:
    enum Role {
        ServerIdRole = Qt::DisplayRole,
        NameRole = Qt::UserRole,
        IconIdRole, // empty without an icon
        UnreadRole, // the sum over the space's channels
        InitialRole, // the name's first user-perceived character, upper-cased
    };
    Q_ENUM(Role)

    explicit DesktopRailModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    int dmUnread() const { return m_dmUnread; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void dmUnreadChanged();

private:
    void rebuild();
    void onCountsChanged();
    // The joined space that lists the channel, or empty.
    QString spaceOf(const QString &channelId) const;
    void addUnread(const QString &channelId, int delta);
    void publishSpace(const QString &serverId);

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    QMap<QString, int> m_counts; // the counts the sums were made from
    QHash<QString, int> m_unreadBySpace;
    int m_dmUnread = 0;
};

} // namespace zuvo
