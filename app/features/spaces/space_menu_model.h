#pragma once

#include "core/models/stoat_server.h"
#include "core/widgets/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct SpaceMenuRow
{
    QString key; // the action
    QString title;
    QString subtitle;
    bool destructive = false;

    friend bool operator==(const SpaceMenuRow &, const SpaceMenuRow &) = default;
};

// The items of a space's menu: invite, public id and notifications for
// everyone; the owner's management items (or "离开空间" for others); roles,
// bans and the audit log for those with the right (the owner has all).
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class SpaceMenuModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<SpaceMenuRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY itemsChanged)
    Q_PROPERTY(bool owner READ owner NOTIFY itemsChanged)

public:
    enum Role {
        ActionRole = Qt::UserRole + 1, // the action's key: "invite", "publicId", …
        TitleRole,
        SubtitleRole, // empty when none
        DestructiveRole, // drawn in the error colour
        IconRole, // the entry's icon name
    };
    Q_ENUM(Role)

    explicit SpaceMenuModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    QString spaceName() const { return m_space.name(); }
    bool owner() const { return m_owner; }

    // The action keys shown, in order.
    QStringList actions() const;
    // The icon of an action's entry.
    static QString iconOf(const QString &actionKey);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void itemsChanged();

private:
    void rebuild();

    QPointer<AppState> m_session;
    QString m_serverId;
    StoatServer m_space;
    bool m_owner = false;
    QMetaObject::Connection m_rightsConnection;
};

} // namespace zuvo
