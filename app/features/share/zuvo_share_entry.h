#pragma once

#include "features/share/zuvo_share_data.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace zuvo {

class InstanceConfig;
class StoatMessage;

// The share flow as views reach it:
//   ZuvoShare.show(item, ZuvoShare.invitation(space.name, inviteUrl))
// Each view has one; it keeps no state of its own.
class ZuvoShareEntry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZuvoShare)
    QML_SINGLETON

public:
    explicit ZuvoShareEntry(QObject *parent = nullptr);

    // Starts the flow over the item (see ZuvoShare::show) without waiting.
    Q_INVOKABLE void show(QQuickItem *context, const zuvo::ZuvoShareData &payload) const;

    Q_INVOKABLE zuvo::ZuvoShareData message(const QString &authorName,
                                            const zuvo::InstanceConfig &config,
                                            const zuvo::StoatMessage &message) const;
    Q_INVOKABLE zuvo::ZuvoShareData invitation(const QString &spaceName,
                                               const QString &invitationUrl) const;
    Q_INVOKABLE zuvo::ZuvoShareData application(const zuvo::InstanceConfig &config) const;
};

} // namespace zuvo
