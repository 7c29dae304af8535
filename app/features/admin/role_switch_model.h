#pragma once

#include "core/permissions/permission_bits.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The switch rows of the role editor over one permission value; the group
// is the section a view shows.
class RoleSwitchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by RolePermissionsState")

public:
    enum Role {
        LabelRole = Qt::DisplayRole,
        BitRole = Qt::UserRole,
        GroupRole, // "常规", "成员", "消息与互动" or "语音"
        DescriptionRole, // empty for no subtitle
        OnRole, // the bit is set in the value
    };
    Q_ENUM(Role)

    explicit RoleSwitchModel(QObject *parent = nullptr);

    const PermissionBits &value() const { return m_value; }
    // Updates the rows whose switch changed.
    void setValue(const PermissionBits &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    PermissionBits m_value;
};

} // namespace zuvo
