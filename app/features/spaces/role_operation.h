#pragma once

#include "features/spaces/busy_operation.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace zuvo {

// Creating, editing and deleting a space's roles. Each start answers false
// when nothing was started (an empty name, no session, or a request still
// running). A rank text that does not read as an integer sends no rank.
class RoleOperation : public zuvo::BusyOperation
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RoleOperation(QObject *parent = nullptr);

    // With a colour text, the new role is given it by a second request. Once
    // the role exists the outcome counts as accepted (a retry would make a
    // second role); a refused colour only changes the notice.
    Q_INVOKABLE bool createRole(const QString &spaceId, const QString &name, const QString &colour,
                                const QString &rankText);
    // An empty colour text keeps the role's colour.
    Q_INVOKABLE bool editRole(const QString &spaceId, const QString &roleId, const QString &name,
                              const QString &colour, const QString &rankText);
    // `name` is for the notice.
    Q_INVOKABLE bool deleteRole(const QString &spaceId, const QString &roleId, const QString &name);

    static std::optional<qint64> rankOf(const QString &text);

private:
    QCoro::Task<void> createRoleTask(QString spaceId, QString name, QString colour,
                                     std::optional<qint64> rank);
    QCoro::Task<void> editRoleTask(QString spaceId, QString roleId, QString name, QString colour,
                                   std::optional<qint64> rank);
    QCoro::Task<void> deleteRoleTask(QString spaceId, QString roleId, QString name);
};

} // namespace zuvo
