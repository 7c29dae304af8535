/*
 * Builds the rows of a notification level choice and stores the one picked. rebuild() makes title
 * and rows anew from the target ids and the current settings, and runs when the session, a target
 * id or the settings state changes. choose() sends the picked level to the settings controller and
 * leaves the rows alone; the check mark moves when the controller's stateChanged brings rebuild()
 * round again.
 */
#include "features/spaces/notify_level_model.h"

#include "core/models/stoat_channel_dm.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

NotifyLevelModel::NotifyLevelModel(QObject *parent) : RowListModel(parent) { }

void NotifyLevelModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // Only the settings controller is connected to, so this one disconnect ends all signals from
    // the old session.
    if (m_session)
        m_session->notificationSettings()->disconnect(this);
    m_session = session;
    if (session)
        connect(session->notificationSettings(), &NotificationSettingsController::stateChanged,
                this, &NotifyLevelModel::rebuild);
    emit sessionChanged();
    rebuild();
}

void NotifyLevelModel::setServerId(const QString &serverId)
{
    if (m_serverId == serverId)
        return;
    m_serverId = serverId;
    emit targetChanged();
    rebuild();
}

void NotifyLevelModel::setChannelId(const QString &channelId)
{
    if (m_channelId == channelId)
        return;
    m_channelId = channelId;
    emit targetChanged();
    rebuild();
}

void NotifyLevelModel::rebuild()
{
    QList<NotifyLevelRow> rows;
    // Cleared first, so that without a session or a target both the title and the list end up
    // empty.
    m_title.clear();
    if (m_session) {
        const NotificationSettings &settings = m_session->notificationSettings()->state();
        QString stored;
        // A channel id wins when both ids are set. chooseTask() decides in the same order, so the
        // level is stored for the target whose rows are shown.
        if (!m_channelId.isEmpty()) {
            const StoatChannel *channel = m_session->derived()->channels().find(m_channelId);
            // A channel that is not found is treated as a direct message: it gets no row for
            // following the space, and the name in the title stays empty.
            const bool dm = !channel || !channel->serverId();
            // With nothing stored, value() gives an empty string, which equals the key of the
            // default row. A direct message has no such row, so none of its rows is checked.
            stored = settings.channelLevel().value(m_channelId);
            QString name;
            if (channel && dm) {
                // The display name helper is given users hashed by id, so the session's users are
                // copied into a hash here, for direct messages only.
                QHash<QString, StoatUser> users;
                for (const StoatUser &user : m_session->derived()->allUsers().values())
                    users.insert(user.id(), user);
                name = dmChannelDisplayName(*channel, users, m_session->derived()->selfId());
            } else if (channel) {
                name = QStringLiteral("# ") + channel->name();
            }
            m_title = QStringLiteral("通知设置 — ") + name;
            if (!dm)
                rows.append(
                    { {}, QStringLiteral("跟随空间默认"), QStringLiteral("使用空间的通知设置") });
            rows.append({ QStringLiteral("all"), QStringLiteral("全部消息"),
                          dm ? QStringLiteral("该会话所有新消息都提醒")
                             : QStringLiteral("该频道所有新消息都提醒") });
            rows.append({ QStringLiteral("mentions"), QStringLiteral("仅@我"),
                          QStringLiteral("只有 @提及你时提醒") });
            rows.append({ QStringLiteral("none"), QStringLiteral("不接收"),
                          QStringLiteral("该频道消息不计未读、不弹通知") });
        } else if (!m_serverId.isEmpty()) {
            const StoatServer *space = m_session->derived()->servers().find(m_serverId);
            stored = settings.serverLevel().value(m_serverId);
            m_title = QStringLiteral("通知设置 — ") + (space ? space->name() : QString());
            rows.append({ {},
                          QStringLiteral("默认（全部消息）"),
                          QStringLiteral("该空间所有新消息都提醒") });
            rows.append({ QStringLiteral("all"), QStringLiteral("全部消息"),
                          QStringLiteral("该空间所有新消息都提醒") });
            rows.append({ QStringLiteral("mentions"), QStringLiteral("仅提及"),
                          QStringLiteral("只有 @提及你时提醒") });
            rows.append({ QStringLiteral("none"), QStringLiteral("不提醒"),
                          QStringLiteral("该空间消息不弹通知") });
        }
        // The keys differ within one list, so at most one row is checked. For a space, a stored
        // "mentions" checks the third of four rows, and an empty level checks the first.
        for (NotifyLevelRow &row : rows)
            row.checked = row.key == stored;
    }
    applyRows(rows);
    // Emitted even when the rows stay the same, because it is also the notify signal of the title,
    // which can change alone.
    emit rowsChanged();
}

void NotifyLevelModel::choose(int row)
{
    if (!m_session || row < 0 || row >= m_rows.size())
        return;
    // Ids and level are copied into the coroutine, so a change of target while the request runs
    // does not redirect it.
    fireAndForget(chooseTask(m_channelId, m_serverId, m_rows[row].key),
                  QStringLiteral("[Notify] "));
}

QCoro::Task<void> NotifyLevelModel::chooseTask(QString channelId, QString serverId, QString level)
{
    // From here on the coroutine uses just this guard and its own parameters, not members, so it
    // can finish after the model is destroyed.
    QPointer<AppState> session = m_session;
    // The empty key of the default row becomes no value, while "none" is a level like the others
    // and is stored.
    const std::optional<QString> value
        = level.isEmpty() ? std::nullopt : std::optional<QString>(level);
    if (channelId.isEmpty()) {
        co_await session->notificationSettings()->setServerLevel(serverId, value);
        co_return;
    }
    co_await session->notificationSettings()->setChannelLevel(channelId, value);
    // Reached only once the level has been stored, since an exception leaves the coroutine above.
    // The session is tested again because it may have gone during the await.
    if (session && level == QLatin1String("none"))
        session->unread()->markRead(channelId);
}

QVariant NotifyLevelModel::data(const QModelIndex &index, int role) const
{
    const NotifyLevelRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case LevelRole:
        return row->key;
    case TitleRole:
        return row->title;
    case SubtitleRole:
        return row->subtitle;
    case CheckedRole:
        return row->checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotifyLevelModel::roleNames() const
{
    // The checked flag goes by the name "current" in QML.
    return { { LevelRole, "level" },
             { TitleRole, "title" },
             { SubtitleRole, "subtitle" },
             { CheckedRole, "current" } };
}

} // namespace zuvo
