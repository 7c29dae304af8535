#pragma once

#include "core/models/stoat_message.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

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
// The view reads the header and the entries as maps of action, label, icon
// and destructive.
struct MessageMenu
{
    Q_GADGET
    QML_VALUE_TYPE(messageMenu)
    Q_PROPERTY(QString header MEMBER header)
    Q_PROPERTY(QVariantList entries READ entryMaps)

public:
    QString header;
    QList<MessageMenuEntry> entries;

    static constexpr int headerLength = 48;

    static MessageMenu of(const StoatMessage &message, const QString &selfId);
    // {header, entries: [{action, label, icon, destructive}]}.
    QVariantMap toVariant() const;
    QVariantList entryMaps() const;
};

} // namespace zuvo
