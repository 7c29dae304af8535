#pragma once

#include "state/app_state.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The channels a message can be forwarded to: every channel of the session
// but the open one, those outside spaces first, then by their space's name
// (code unit order); narrowed to names that contain the search text,
// ignoring letter case. Direct messages are named after the other person.
class ForwardTargetsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString excludedChannelId READ excludedChannelId WRITE setExcludedChannelId NOTIFY
                   excludedChannelIdChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)

public:
    enum Role {
        NameRole = Qt::DisplayRole,
        ChannelIdRole = Qt::UserRole,
        SpaceNameRole, // empty outside spaces and for unknown spaces
        IconRole, // "person" for a direct message, "volume_up" for voice, else "tag"
        InSpaceRole,
    };
    Q_ENUM(Role)

    explicit ForwardTargetsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &excludedChannelId() const { return m_excluded; }
    void setExcludedChannelId(const QString &channelId);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);

signals:
    void sessionChanged();
    void excludedChannelIdChanged();
    void searchChanged();

private:
    struct Target
    {
        QString channelId;
        QString name;
        QString spaceName;
        QString icon;
        bool inSpace = false;
    };

    void rebuild();

    QPointer<AppState> m_session;
    QString m_excluded;
    QString m_search;
    QList<Target> m_shown;
};

} // namespace zuvo
