#pragma once

#include "core/api/space_records.h"
#include "core/widgets/row_list_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct InviteRow
{
    QString key; // the code
    QString subtitle; // "创建者：…" and "频道：#…", joined by " · "

    friend bool operator==(const InviteRow &, const InviteRow &) = default;
};

// The invites of a space, in the order received, fetched when the space is
// set and on refresh(); only the latest fetch counts. The subtitles follow
// the user and channel names while the list is shown.
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class InviteListModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<InviteRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Loading, Failed, Loaded };
    Q_ENUM(State)

    enum Role {
        CodeRole = Qt::UserRole + 1,
        SubtitleRole, // empty when the invite names neither creator nor channel
        LinkRole, // "https://" + host + "/invite/" + code
    };
    Q_ENUM(Role)

    explicit InviteListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    State state() const { return m_state; }

    Q_INVOKABLE void refresh();
    // Revokes the invite, then fetches again; `notice` tells the outcome.
    Q_INVOKABLE void revoke(const QString &code);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void stateChanged();
    void notice(const QString &text);

private:
    QCoro::Task<void> fetchTask(QString serverId, quint64 generation);
    QCoro::Task<void> revokeTask(QString code);
    void rebuildRows();
    void setState(State state);

    QPointer<AppState> m_session;
    QString m_serverId;
    State m_state = Loading;
    quint64 m_generation = 0;
    QList<InviteRecord> m_invites;
};

} // namespace zuvo
