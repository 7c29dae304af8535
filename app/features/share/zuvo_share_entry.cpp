/*
 * Gives views a thin bridge to the share code: they build a value with one of the builders, then
 * pass it to show(). Building has no side effects; the flow begins with show(), and overlapping
 * calls are settled by ZuvoShare itself.
 */
#include "features/share/zuvo_share_entry.h"

#include "config/instance_config.h"
#include "core/models/stoat_message.h"
#include "features/share/zuvo_share.h"

#include <QQuickItem>

namespace zuvo {

ZuvoShareEntry::ZuvoShareEntry(QObject *parent) : QObject(parent) { }

// Dropping the returned task does not cancel the coroutine. It holds its own copy of payload, so
// the caller's value need not outlive this call.
void ZuvoShareEntry::show(QQuickItem *context, const ZuvoShareData &payload) const
{
    // The flow catches every failure itself; nobody waits for its end.
    ZuvoShare::show(context, payload);
}

ZuvoShareData ZuvoShareEntry::message(const QString &authorName, const InstanceConfig &config,
                                      const StoatMessage &message) const
{
    return ZuvoShareData::message(authorName, config, message);
}

ZuvoShareData ZuvoShareEntry::invitation(const QString &spaceName,
                                         const QString &invitationUrl) const
{
    return ZuvoShareData::invitation(spaceName, invitationUrl);
}

ZuvoShareData ZuvoShareEntry::application(const InstanceConfig &config) const
{
    return ZuvoShareData::application(config);
}

} // namespace zuvo
