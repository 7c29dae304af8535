#include "features/desktop/channel_panel_layout.h"

#include <QSet>

namespace zuvo {

QList<ChannelPanelEntry> channelPanelLayout(const StoatServer &space,
                                            const QList<StoatChannel> &channels,
                                            const QHash<QString, bool> &openByCategory)
{
    QList<ChannelPanelEntry> entries;
    if (space.categories().isEmpty()) {
        for (const StoatChannel &channel : channels)
            entries.append({ false, QString(), QString(), true, channel });
        return entries;
    }

    QHash<QString, qsizetype> positionOf;
    for (qsizetype i = 0; i < channels.size(); ++i)
        positionOf.insert(channels[i].id(), i);
    QSet<QString> categorized;
    auto addGroup
        = [&](const QString &key, const QString &title, const QList<StoatChannel> &group) {
              const bool open = openByCategory.value(key, true);
              entries.append({ true, key, title, open, StoatChannel() });
              if (!open)
                  return;
              for (const StoatChannel &channel : group)
                  entries.append({ false, key, QString(), true, channel });
          };

    for (const StoatCategory &category : space.categories()) {
        QList<StoatChannel> group;
        for (const QString &id : category.channelIds()) {
            categorized.insert(id);
            if (const auto found = positionOf.constFind(id); found != positionOf.cend())
                group.append(channels[*found]);
        }
        addGroup(category.id(), category.title(), group);
    }
    QList<StoatChannel> uncategorized;
    for (const StoatChannel &channel : channels) {
        if (!categorized.contains(channel.id()))
            uncategorized.append(channel);
    }
    if (!uncategorized.isEmpty())
        addGroup(uncategorizedKey, QStringLiteral("未分组"), uncategorized);
    return entries;
}

} // namespace zuvo
