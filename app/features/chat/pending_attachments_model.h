#pragma once

#include "core/models/stoat_attachment.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The uploaded files that the next message will carry, in the order their
// uploads finished.
class PendingAttachmentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its pending attachments")

public:
    enum Role {
        FilenameRole = Qt::DisplayRole,
        AttachmentIdRole = Qt::UserRole, // the file service's id
        ContentTypeRole, // set locally: "image/*", "video/*", "audio/mp4", …
        LocalPathRole, // the file on this device; empty for none
        IsImageRole,
        IsVideoRole,
        LocalUrlRole, // the same file as a URL for pictures; empty for none
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<StoatAttachment> &attachments() const { return m_attachments; }
    void append(const StoatAttachment &attachment);
    void removeAt(int row);
    // Empties the list and hands back what it held.
    QList<StoatAttachment> takeAll();
    // Puts attachments back before the ones added since they were taken.
    void prepend(const QList<StoatAttachment> &attachments);

private:
    QList<StoatAttachment> m_attachments;
};

} // namespace zuvo
