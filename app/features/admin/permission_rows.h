#pragma once

#include <QList>
#include <QString>

namespace zuvo {

// One permission as an editor row: its bit and its label, and for the role
// editor the group it is listed under and a subtitle (empty for none).
struct PermissionRow
{
    int bit;
    QString label;
    QString group = {};
    QString description = {};
};

// The rows of the channel override editor, in display order: the voice
// table for a voice channel, else the text table.
const QList<PermissionRow> &channelPermissionRows(bool voice);

// The 28 switches of the role editor in their four groups, in display order.
// Bits without a row are kept as they are.
const QList<PermissionRow> &rolePermissionRows();

} // namespace zuvo
