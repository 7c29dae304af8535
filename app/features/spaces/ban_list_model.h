#pragma once

#include "core/widgets/row_list_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct BanRow
{
    QString key; // the banned user's id
    QString name; // the profile's user name, else the id
    QString avatarId; // empty when none
    QString reason; // empty when none

    friend bool operator==(const BanRow &, const BanRow &) = default;
};

// The bans of a space, in the order received: fetched when the space is
// set and again after each lifted ban; the last list stays while a fetch
// runs. A failed fetch keeps what was there (nothing before the first list).
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class BanListModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<BanRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    // False until the first list arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // "…" until then, else the count.
    Q_PROPERTY(QString countText READ countText NOTIFY loadedChanged)

public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        NameRole,
        AvatarIdRole,
        ReasonRole,
    };
    Q_ENUM(Role)

    explicit BanListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    bool loaded() const { return m_loaded; }
    QString countText() const;

    // Lifts the ban, then fetches the list again; `notice` tells the outcome.
    Q_INVOKABLE void unban(const QString &userId);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void loadedChanged();
    void notice(const QString &text);

private:
    void fetch();
    QCoro::Task<void> fetchTask(QString serverId);
    QCoro::Task<void> unbanTask(QString serverId, QString userId, QString name);

    QPointer<AppState> m_session;
    QString m_serverId;
    bool m_loaded = false;
};

} // namespace zuvo
