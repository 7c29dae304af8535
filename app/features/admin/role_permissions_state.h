#pragma once

#include "features/admin/role_switch_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The role permission editor: the role's saved value until the first
// switch changes, then the draft; bits without a switch are kept.
class RolePermissionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY targetChanged REQUIRED)
    Q_PROPERTY(QString roleId READ roleId WRITE setRoleId NOTIFY targetChanged REQUIRED)
    Q_PROPERTY(bool found READ found NOTIFY snapshotRead)
    Q_PROPERTY(QString title READ title NOTIFY snapshotRead)
    Q_PROPERTY(zuvo::RoleSwitchModel *switches READ switches CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit RolePermissionsState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QString serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    QString roleId() const { return m_roleId; }
    void setRoleId(const QString &roleId);

    bool found() const { return m_found; }
    QString title() const { return m_title; }
    RoleSwitchModel *switches() const { return m_switches; }
    bool saving() const { return m_saving; }

    Q_INVOKABLE void setSwitch(int bit, bool on);
    // Sends the value shown as the role's permissions, changed or not, then
    // reloads the snapshot; saved() on success, the notice "保存失败，请重试" else.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

signals:
    void sessionChanged();
    void targetChanged();
    void snapshotRead();
    void savingChanged();
    void saved();
    void notice(const QString &text);

private:
    void refresh();
    void setSaving(bool saving);

    QPointer<AppState> m_session;
    QString m_serverId;
    QString m_roleId;
    bool m_found = false;
    QString m_title;
    std::optional<PermissionBits> m_draft;
    RoleSwitchModel *m_switches;
    bool m_saving = false;
};

} // namespace zuvo
