#pragma once

#include "await_task.h"
#include "demo_session.h"
#include "standin_demo.h"
#include "state/app_state.h"
#include "ulid_test_utils.h"

#include <QDateTime>
#include <QStringList>
#include <boost/json.hpp>
#include <initializer_list>

namespace zuvo::testing {

// A new message of another user in a channel, as the event link brings it;
// it counts as unread there.
inline void receiveMessage(AppState &state, const QString &channelId, const QString &authorId,
                           const QString &content)
{
    static quint64 serial = 0;
    state.events()->route(boost::json::object {
        { "type", "Message" },
        { "_id", ulidAt(QDateTime::currentDateTimeUtc(), ++serial).toStdString() },
        { "channel", channelId.toStdString() },
        { "author", authorId.toStdString() },
        { "content", content.toStdString() } });
}

// Texts given as UTF-8 literals.
inline QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The id of the demo space with that name; empty when none has it.
inline QString spaceNamed(AppState &state, const QString &name)
{
    for (const StoatServer &space : state.derived()->servers().values()) {
        if (space.name() == name)
            return space.id();
    }
    return {};
}

} // namespace zuvo::testing
