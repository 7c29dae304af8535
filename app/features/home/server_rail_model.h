#pragma once

#include "core/widgets/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct ServerRailRow
{
    QString key; // the space id
    QString name;
    QString iconUrl; // empty without an icon
    int unread = 0;

    friend bool operator==(const ServerRailRow &, const ServerRailRow &) = default;
};

// The joined spaces of the compact space rail, in snapshot order, each with
// the sum of its channels' unread counts.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class ServerRailModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<ServerRailRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // The selected space while it is a joined one, else empty.
    Q_PROPERTY(QString shownSpaceId READ shownSpaceId NOTIFY shownSpaceIdChanged)

public:
    enum Role {
        ServerIdRole = Qt::UserRole + 1,
        NameRole,
        InitialRole, // the name's first character upper-cased, "?" for an empty name
        IconUrlRole, // empty without an icon
        UnreadRole,
        UnreadTextRole, // the badge's text
    };
    Q_ENUM(Role)

    explicit ServerRailModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);

    const QString &shownSpaceId() const { return m_shownSpaceId; }
    // Selects the space and clears the selected channel, also when the
    // space is selected already.
    Q_INVOKABLE void select(const QString &serverId);
    // Clears the space and channel selection (a discovery entry).
    Q_INVOKABLE void clearSelection();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void shownSpaceIdChanged();

private:
    void rebuild();

    void updateShown();

    QPointer<AppState> m_session;
    QString m_shownSpaceId;
};

} // namespace zuvo
