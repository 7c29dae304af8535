#pragma once

#include "core/widgets/row_list_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct NotifyLevelRow
{
    QString key; // the level; empty for "no level of its own"
    QString title;
    QString subtitle;
    bool checked = false;

    friend bool operator==(const NotifyLevelRow &, const NotifyLevelRow &) = default;
};

// The choices of a notification level sheet: of a space (given serverId),
// or of a space channel or a direct message (given channelId). The row of
// the stored level is checked; with none stored, the "default" row, which
// a direct message does not have.
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class NotifyLevelModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<NotifyLevelRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY targetChanged)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY targetChanged)
    // "通知设置 — " and the space, "# " + channel or the direct message.
    Q_PROPERTY(QString title READ title NOTIFY rowsChanged)

public:
    enum Role {
        LevelRole = Qt::UserRole + 1, // empty: remove the own level
        TitleRole,
        SubtitleRole,
        CheckedRole,
    };
    Q_ENUM(Role)

    explicit NotifyLevelModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    const QString &channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId);
    const QString &title() const { return m_title; }

    // Stores the row's level (the empty one removes it); choosing "none"
    // for a channel also clears its unread count at once.
    Q_INVOKABLE void choose(int row);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void targetChanged();
    void rowsChanged();

private:
    QCoro::Task<void> chooseTask(QString channelId, QString serverId, QString level);
    void rebuild();

    QPointer<AppState> m_session;
    QString m_serverId;
    QString m_channelId;
    QString m_title;
};

} // namespace zuvo
