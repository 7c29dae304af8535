#pragma once

#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The channel panel's "邀请成员": every use makes a new invite on the
// space's first channel (whatever its type) and shows its link in a dialog
// that copies it or hands it to the share flow. Failures are a notice.
class SpaceInvite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)

public:
    static inline const QString failedText = QStringLiteral("邀请生成失败");
    static inline const QString copiedText = QStringLiteral("邀请链接已复制到剪贴板");

    explicit SpaceInvite(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);

    // Shows the dialog and notices in the view of `context`.
    Q_INVOKABLE void create(QObject *context);
    QCoro::Task<void> createTask(QPointer<QObject> context);

signals:
    void sessionChanged();
    void serverIdChanged();

private:
    QPointer<AppState> m_session;
    QString m_serverId;
};

} // namespace zuvo
