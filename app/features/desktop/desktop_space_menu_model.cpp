/*
 * Builds the rows of the space menu from a single flag and serves them to QML by role. The static
 * entries() turns the flag into a list, and the constructor and setOwner() both pass that list to
 * applyRows(), so the rows always follow m_owner.
 */
#include "features/desktop/desktop_space_menu_model.h"

namespace zuvo {

DesktopSpaceMenuModel::DesktopSpaceMenuModel(QObject *parent) : RowListModel(parent)
{
    // m_owner starts false, so a new model holds the non-owner's three rows: invite, publicId and
    // leave.
    applyRows(entries(m_owner));
}

void DesktopSpaceMenuModel::setOwner(bool owner)
{
    if (m_owner == owner)
        return;
    // The flag and the rows are both updated before the signal, so a handler of ownerChanged reads
    // matching values.
    m_owner = owner;
    applyRows(entries(owner));
    emit ownerChanged();
}

QList<DesktopSpaceMenuRow> DesktopSpaceMenuModel::entries(bool owner)
{
    QList<DesktopSpaceMenuRow> rows {
        { QStringLiteral("invite"), QStringLiteral("邀请成员"), QStringLiteral("person_add") },
        { QStringLiteral("publicId"), QStringLiteral("空间公开 ID"), QStringLiteral("tag") },
    };
    if (owner) {
        rows.append({
            { QStringLiteral("createChannel"), QStringLiteral("创建频道"),
              QStringLiteral("add_box") },
            { QStringLiteral("rename"), QStringLiteral("空间设置"), QStringLiteral("edit") },
            { QStringLiteral("icon"), QStringLiteral("修改空间图标"), QStringLiteral("image") },
            { QStringLiteral("delete"), QStringLiteral("删除空间"),
              QStringLiteral("delete_outline"), true },
        });
    } else {
        // The fourth value sets danger; rows that omit it keep the default, false.
        rows.append({ QStringLiteral("leave"), QStringLiteral("离开空间"), QStringLiteral("logout"),
                      true });
    }
    return rows;
}

QVariant DesktopSpaceMenuModel::data(const QModelIndex &index, int role) const
{
    // A null row means the index has no entry, and the view gets an empty QVariant.
    const DesktopSpaceMenuRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case ActionRole:
        return row->key;
    case LabelRole:
        return row->label;
    case IconRole:
        return row->icon;
    case DangerRole:
        return row->danger;
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopSpaceMenuModel::roleNames() const
{
    return { { ActionRole, "actionKey" },
             { LabelRole, "label" },
             { IconRole, "iconName" },
             { DangerRole, "danger" } };
}

} // namespace zuvo
