#pragma once

#include "features/spaces/busy_operation.h"

#include <QCoro/QCoroTask>

namespace zuvo {

// The space menu's own changes to one space: a new channel, the name, the
// icon or banner, leaving or deleting. Each start answers false when nothing
// was started (an empty name, no session, or a request still running).
class SpaceOperation : public zuvo::BusyOperation
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SpaceOperation(QObject *parent = nullptr);

    // A channel outside every category.
    Q_INVOKABLE bool createChannel(const QString &spaceId, const QString &name, bool voice);
    Q_INVOKABLE bool renameSpace(const QString &spaceId, const QString &name);
    // Picks a picture and sets it as the icon (or the banner); a cancelled
    // pick ends without a notice.
    Q_INVOKABLE bool changePicture(const QString &spaceId, bool banner);
    // The owner deletes the space; anyone else leaves it.
    Q_INVOKABLE bool leaveOrDelete(const QString &spaceId, bool deleting);

private:
    QCoro::Task<void> createChannelTask(QString spaceId, QString name, bool voice);
    QCoro::Task<void> renameSpaceTask(QString spaceId, QString name);
    QCoro::Task<void> changePictureTask(QString spaceId, bool banner);
    QCoro::Task<void> leaveOrDeleteTask(QString spaceId, bool deleting);
};

} // namespace zuvo
