#pragma once

#include "core/models/stoat_user.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The member list of one space: the header "在线 — n", the online members,
// the header "离线 — n", the offline members, each group sorted by user
// name. Rebuilt once per snapshot change (and per change of the user
// cache), never per row: the new rows are matched to the shown ones by key
// and the difference goes out as row removals, inserts and dataChanged.
class MemberListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // Empty for none: no members then.
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    // The space's name, else "成员".
    Q_PROPERTY(QString title READ title NOTIFY summaryChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY summaryChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY summaryChanged)

public:
    enum Role {
        TitleRole = Qt::DisplayRole, // a header's text, or the member's shown name
        HeaderRole = Qt::UserRole, // a section header rather than a member
        UserIdRole,
        UserRole, // the StoatUser
        SubtitleRole, // the user name when it differs from the shown name
        AvatarIdRole,
        NameColorRole, // the role colour; invalid for the normal text colour
        OfflineRole,
        TimedOutRole, // timed out at the time of the build
        ManageableRole, // a long press opens the moderation sheet
    };
    Q_ENUM(Role)

    explicit MemberListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);

    const QString &title() const { return m_title; }
    int memberCount() const { return m_memberCount; }
    int onlineCount() const { return m_onlineCount; }
    // How often the rows were built, for tests of the cost.
    int builds() const { return m_builds; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

    struct Row
    {
        QString key; // the user id, or the header's own key
        bool header = false;
        QString title;
        QString subtitle;
        StoatUser user; // empty for headers
        QColor nameColor;
        bool offline = false;
        bool timedOut = false;
        bool manageable = false;

        bool sameAs(const Row &other) const;
    };

signals:
    void sessionChanged();
    void serverIdChanged();
    void summaryChanged();

private:
    struct Summary
    {
        QString title;
        int memberCount = 0;
        int onlineCount = 0;
    };
    void rebuild();
    QList<Row> buildRows(Summary &summary);
    // Moves the shown rows to `next` with removals, inserts and dataChanged.
    void applyRows(QList<Row> next);
    QVariant roleValue(const Row &row, int role) const;

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    QString m_serverId;
    QList<Row> m_rows;
    QString m_title = QStringLiteral("成员");
    int m_memberCount = 0;
    int m_onlineCount = 0;
    int m_builds = 0;
};

} // namespace zuvo
