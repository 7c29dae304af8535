#pragma once

#include "features/admin/audit_log_text.h"
#include "features/admin/member_choice_model.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The audit log of one space, 50 entries a page in the server's order,
// filtered by action types and one actor. A reload (start, retry, pull,
// filter change) starts a new generation: answers of an older one are
// dropped, so a late further page never mixes into the new list.
class AuditLogModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged REQUIRED)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(QStringList typeFilter READ typeFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString typeButtonLabel READ typeButtonLabel NOTIFY filtersChanged)
    Q_PROPERTY(QString actorButtonLabel READ actorButtonLabel NOTIFY filtersChanged)
    // {type, label} per row of the type sheet.
    Q_PROPERTY(QVariantList typeChoices READ typeChoices CONSTANT)
    Q_PROPERTY(zuvo::MemberChoiceModel *actors READ actors CONSTANT)

public:
    enum Role {
        TitleRole = Qt::DisplayRole, // actor, description and "：" target
        SubtitleRole = Qt::UserRole, // time and "原因：" reason, " · " between
        IconRole, // ZuvoIcon name
        IdRole,
        TypeRole,
    };
    Q_ENUM(Role)

    explicit AuditLogModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QString serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);

    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool failed() const { return m_failed; }
    bool hasMore() const { return m_hasMore; }
    int count() const { return int(m_entries.size()); }
    QStringList typeFilter() const { return m_typeFilter; }
    QString typeButtonLabel() const;
    QString actorButtonLabel() const;
    QVariantList typeChoices() const;
    MemberChoiceModel *actors() const { return m_actors; }
    int generation() const { return m_generation; }

    Q_INVOKABLE void reload();
    // The next page, unless one is loading or there is none.
    Q_INVOKABLE void loadMore();
    // Always reloads, even with the same set ("完成").
    Q_INVOKABLE void setTypeFilter(const QStringList &types);
    // Reloads only when the actor changes; empty for all actors.
    Q_INVOKABLE void setActorFilter(const QString &userId);
    // The members for the actor sheet, read when it opens.
    Q_INVOKABLE void loadActors();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void stateChanged();
    void filtersChanged();

private:
    QCoro::Task<void> fetch(int generation, bool more);
    QString nameOf(const QString &userId) const;

    QPointer<AppState> m_session;
    QString m_serverId;
    bool m_complete = false;
    QList<AuditEntry> m_entries;
    QHash<QString, QString> m_userNames;
    QHash<QString, QString> m_nicknames;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_failed = false;
    bool m_hasMore = true;
    QStringList m_typeFilter;
    QString m_actorFilter;
    int m_generation = 0;
    MemberChoiceModel *m_actors;
};

} // namespace zuvo
