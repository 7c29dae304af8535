#pragma once

#include "state/app_state.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>

namespace zuvo {

// One report of the signed-in user's list, as the list shows it.
struct MyReportRow
{
    QString title;
    QString status;
    QString reason;
    QString targetId;
    QString submittedAt; // empty when the server gave no time
    QString result;

    static MyReportRow fromJson(const boost::json::object &report);
};

// The signed-in user's own reports, twenty a page, newest first as the
// server sends them. A reset load (at start, on refresh, when another user
// signs in) starts from the first page; the answer of a load that a newer
// reset overtook is dropped, and so is one for a user no longer signed in.
class MyReportsModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::DisplayRole, // "用户举报", "消息举报" or the automatic report's title
        StatusRole = Qt::UserRole, // "待处理", "已处理" or "已驳回"
        ReasonRole, // the reason as stored
        TargetIdRole, // the reported user's or message's id
        SubmittedAtRole, // local "yyyy-MM-dd HH:mm:ss", or empty
        ResultRole, // the moderators' answer or the waiting text
    };
    Q_ENUM(Role)

    explicit MyReportsModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    QString error() const { return m_error; }
    int count() const { return int(m_rows.size()); }
    // Counts reset loads; a load applies its answer only while it is current.
    int generation() const { return m_generation; }

    // Starts again from the first page.
    Q_INVOKABLE void reload();
    // The next page: only the "加载更多" button asks for it, never the
    // view on reaching the end of the list.
    Q_INVOKABLE void loadMore();
    // After a failure: the first page when nothing is shown, else the next.
    Q_INVOKABLE void retry();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void sessionChanged();
    void loadingChanged();
    void hasMoreChanged();
    void errorChanged();
    void countChanged();

private:
    void load(bool reset);
    QCoro::Task<void> loadTask(int generation, QString userId, int offset);
    QString signedInUserId() const;
    void onSessionChanged();
    void setLoading(bool loading);
    void setHasMore(bool hasMore);
    void setError(const QString &error);

    QPointer<AppState> m_session;
    QMetaObject::Connection m_authConnection;
    QString m_lastUserId;
    bool m_complete = false;
    QList<MyReportRow> m_rows;
    bool m_loading = false;
    bool m_hasMore = false;
    QString m_error;
    int m_generation = 0;
};

} // namespace zuvo
