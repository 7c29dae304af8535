#pragma once

#include "core/models/stoat_channel.h"
#include "core/models/stoat_server.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zuvo {

// The flag key of the channels that no category lists.
inline const QString uncategorizedKey = QStringLiteral("__uncategorized");

// One line of a space's channel list: a category header or a channel.
struct ChannelPanelEntry
{
    bool header = false;
    // The category id, uncategorizedKey, or empty in a space without
    // categories.
    QString groupKey;
    QString title; // headers only
    bool open = true; // headers only
    StoatChannel channel; // channels only
};

// The lines of a space's channel list: without categories, its channels in
// the space's order; otherwise each category's header followed, while open,
// by its channels in the category's order (ids the space does not hold are
// dropped, a channel two categories list shows under both), then "未分组"
// with the channels no category lists, when there are any. A category
// without an entry in `openByCategory` is open.
QList<ChannelPanelEntry> channelPanelLayout(const StoatServer &space,
                                            const QList<StoatChannel> &channels,
                                            const QHash<QString, bool> &openByCategory);

} // namespace zuvo
