#pragma once

#include "core/models/stoat_channel.h"
#include "core/models/stoat_server.h"
#include "features/admin/override_draft.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The targets of the channel override editor: "@default", then the
// editable roles, each with its draft. The drafts are made from the saved
// channel once; a role that turns up later starts from the channel's saved
// override for it.
class OverrideTargetModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by ChannelPermissionsState")

public:
    enum Role {
        NameRole = Qt::DisplayRole, // "@default" or the role's name
        KeyRole = Qt::UserRole, // "default" or the role id
        IsDefaultRole,
        DotColorRole, // the role's colour; invalid for the theme's colour
        SubtitleRole, // the summary over the table's bits and the detail
        StatesRole, // OverrideDraft::Tri per table row, as ints
    };
    Q_ENUM(Role)

    explicit OverrideTargetModel(QObject *parent = nullptr);

    // The table's bits, the channel (drafts are made from it) and the
    // editable roles in order.
    void setTargets(const QList<int> &bits, const StoatChannel &channel,
                    const QList<StoatRole> &roles);
    const QList<StoatRole> &roles() const { return m_roles; }
    // None for a target that has no draft.
    std::optional<OverrideDraft> draft(const QString &key) const;
    void set(const QString &key, int bit, OverrideDraft::Tri tri);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "#" and at least six more characters: the opaque colour of those six;
    // anything else gives none (invalid).
    static QColor parseColour(const std::optional<QString> &text);

private:
    QList<int> m_bits;
    QList<StoatRole> m_roles;
    QHash<QString, OverrideDraft> m_drafts;
    bool m_initialised = false;
};

} // namespace zuvo
