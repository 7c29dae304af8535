#pragma once

#include "core/models/stoat_message.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zuvo {

// One entry of a message's action menu.
struct MessageMenuEntry
{
    QString action; // "reply", "edit", "pin", "forward", "copy", "copyLink", "report",
                    // "share", "saveImages", "delete"
    QString label;
    QString icon;
    bool destructive = false;

    bool operator==(const MessageMenuEntry &) const = default;
};

// What a message's action menu offers the signed-in user (selfId, empty
// when nobody is signed in), and the header above the entries: the content
// cut at 48 UTF-16 units, or "[附件消息]" for a message without text.
struct MessageMenu
{
    QString header;
    QList<MessageMenuEntry> entries;

    static constexpr int headerLength = 48;

    static MessageMenu of(const StoatMessage &message, const QString &selfId);
    // {header, entries: [{action, label, icon, destructive}]} for the view.
    QVariantMap toVariant() const;
};

} // namespace zuvo
