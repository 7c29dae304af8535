#pragma once

#include "core/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace zuvo {

struct DesktopSpaceMenuRow
{
    QString key; // the action
    QString label;
    QString icon; // a ZuvoIcon name
    bool danger = false;

    friend bool operator==(const DesktopSpaceMenuRow &, const DesktopSpaceMenuRow &) = default;
};

// The entries of the desktop workspace's space menu, a short form of the
// compact one: invite and the public id for everyone, then for the owner
// creating a channel, renaming, the icon and deleting the space, and
// leaving it for everyone else.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DesktopSpaceMenuModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DesktopSpaceMenuRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    // The signed-in user owns the space.
    Q_PROPERTY(bool owner READ owner WRITE setOwner NOTIFY ownerChanged)

public:
    enum Role {
        ActionRole = Qt::UserRole + 1, // the action's key: "invite", "publicId", …
        LabelRole,
        IconRole, // a ZuvoIcon name
        DangerRole, // drawn in the error colour
    };
    Q_ENUM(Role)

    explicit DesktopSpaceMenuModel(QObject *parent = nullptr);

    bool owner() const { return m_owner; }
    void setOwner(bool owner);

    // The entries shown to the owner or to anyone else, in order.
    static QList<DesktopSpaceMenuRow> entries(bool owner);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void ownerChanged();

private:
    bool m_owner = false;
};

} // namespace zuvo
