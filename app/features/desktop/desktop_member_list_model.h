#pragma once

#include "state/app_state.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One line of the desktop member panel.
struct DesktopMemberRow
{
    bool header = false;
    QString title; // headers
    QString userId;
    QString name;
    QString username;
    QColor color; // invalid: the normal text colour
    QString avatarId;
    QString statusText; // online members only
    bool online = false;
    QColor presenceColor; // invalid: no dot

    QString key() const { return header ? title.section(u' ', 0, 0) : userId; }
    friend bool operator==(const DesktopMemberRow &, const DesktopMemberRow &) = default;
};

// The members of one space for the desktop member panel: "在线 — n" with
// the online members, then "离线 — n" with the others, each group sorted by
// user name (code unit by code unit). Member ids without a known user are
// left out.
class DesktopMemberListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY memberCountChanged)
    // The space's name, or "成员" when it is not a joined space.
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY memberCountChanged)

public:
    enum Role {
        HeaderRole = Qt::DisplayRole,
        TitleRole = Qt::UserRole,
        UserIdRole,
        NameRole, // memberDisplayName
        UsernameRole,
        NameColorRole, // memberRoleColor, or an invalid colour
        AvatarIdRole,
        StatusTextRole,
        OnlineRole,
        PresenceColorRole, // the presence dot, or an invalid colour for none
    };
    Q_ENUM(Role)

    explicit DesktopMemberListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    int memberCount() const { return m_memberCount; }
    const QString &spaceName() const { return m_spaceName; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void memberCountChanged();

private:
    template<typename Model, typename Row>
    friend void replaceRows(Model &, QList<Row> &, QList<Row>);

    void follow();
    void rebuild();

    QPointer<AppState> m_session;
    QString m_serverId;
    QList<DesktopMemberRow> m_rows;
    QList<QMetaObject::Connection> m_connections;
    int m_memberCount = 0;
    QString m_spaceName;
};

} // namespace zuvo
