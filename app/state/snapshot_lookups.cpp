#include "state/snapshot_lookups.h"

#include "state/app_state.h"

#include <boost/json/object.hpp>

namespace zuvo {

namespace {

QString textMember(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

SnapshotLookups::SnapshotLookups(AppState &appState, QObject *parent)
    : QObject(parent), m_appState(appState)
{
    reindex();
    connect(&appState, &AppState::readyChanged, this, &SnapshotLookups::reindex);
}

bool SnapshotLookups::userInCache(const QString &userId) const
{
    Q_UNUSED(userId);
    return false;
}

void SnapshotLookups::cacheUser(const StoatUser &user)
{
    Q_UNUSED(user);
}

void SnapshotLookups::reindex()
{
    QHash<QString, QString> channelSpace;
    QSet<QString> users;
    if (const std::optional<ReadyData> &ready = m_appState.ready()) {
        for (const boost::json::object &channel : ready->channels) {
            const QString id = textMember(channel, "_id");
            const QString space = textMember(channel, "server");
            if (!id.isEmpty() && !space.isEmpty())
                channelSpace.insert(id, space);
        }
        for (const boost::json::object &user : ready->users) {
            const QString id = textMember(user, "_id");
            if (!id.isEmpty())
                users.insert(id);
        }
    }
    m_channelSpace = std::move(channelSpace);
    m_users = std::move(users);
}

} // namespace zuvo
