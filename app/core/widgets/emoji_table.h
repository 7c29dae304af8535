#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace zuvo {

// One emoji of the picker and the words it is found by.
struct EmojiEntry
{
    QString emoji;
    QString keywords; // space-separated, searched as a whole
};

struct EmojiCategory
{
    QString name;
    QList<EmojiEntry> entries;
};

// The picker's fixed emoji, by category, in display order.
const QList<EmojiCategory> &emojiTable();

// The entries whose keywords contain the trimmed query (any letter case), in
// table order, each emoji once; empty for a blank query. The emoji themselves
// are not searched.
QList<EmojiEntry> searchEmoji(const QString &query);

} // namespace zuvo
