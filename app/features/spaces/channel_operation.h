#pragma once

#include "features/spaces/busy_operation.h"

#include <QCoro/QCoroTask>

namespace zuvo {

// Changes to one channel of a space: its name, its description, its
// deletion. Each start answers false when nothing was started (an empty
// name, no session, or a request still running).
class ChannelOperation : public zuvo::BusyOperation
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ChannelOperation(QObject *parent = nullptr);

    // Sent even when it equals the old name.
    Q_INVOKABLE bool renameChannel(const QString &channelId, const QString &name);
    // The trimmed text, which may be empty.
    Q_INVOKABLE bool editDescription(const QString &channelId, const QString &description);
    // `name` is for the notice.
    Q_INVOKABLE bool deleteChannel(const QString &channelId, const QString &name);

private:
    enum class Kind { rename, describe, remove };
    QCoro::Task<void> run(Kind kind, QString channelId, QString text);
};

} // namespace zuvo
