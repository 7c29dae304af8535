/*
 * Presents the list of attachments to a view as a flat model, one row each in list order. Every
 * change to the list sits between the matching begin and end calls, which keeps attached views in
 * step with it. takeAll and prepend work as a pair: what was taken can be put back, and
 * attachments appended in the meantime then follow it.
 */
#include "features/chat/pending_attachments_model.h"

#include <QUrl>

namespace zuvo {

int PendingAttachmentsModel::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so only the invalid root index reports rows.
    return parent.isValid() ? 0 : int(m_attachments.size());
}

QVariant PendingAttachmentsModel::data(const QModelIndex &index, int role) const
{
    // Also turns away rows out of range and indexes of another model, so at() below gets a row
    // that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoatAttachment &attachment = m_attachments.at(index.row());
    switch (Role(role)) {
    case FilenameRole:
        return attachment.filename();
    case AttachmentIdRole:
        return attachment.id();
    case ContentTypeRole:
        return attachment.contentType().value_or(QString());
    case LocalPathRole:
        return attachment.localPath().value_or(QString());
    case IsImageRole:
        return attachment.isImage();
    case IsVideoRole:
        return attachment.isVideo();
    case LocalUrlRole:
        // Made by Qt: a drive letter needs "file:///C:/…", not "file://" + path.
        if (const auto path = attachment.localPath(); path && !path->isEmpty())
            return QUrl::fromLocalFile(*path);
        return QUrl();
    }
    return {};
}

QHash<int, QByteArray> PendingAttachmentsModel::roleNames() const
{
    return {
        { FilenameRole, "filename" },       { AttachmentIdRole, "attachmentId" },
        { ContentTypeRole, "contentType" }, { LocalPathRole, "localPath" },
        { IsImageRole, "isImage" },         { IsVideoRole, "isVideo" },
        { LocalUrlRole, "localUrl" },
    };
}

void PendingAttachmentsModel::append(const StoatAttachment &attachment)
{
    const int row = int(m_attachments.size());
    beginInsertRows({}, row, row);
    m_attachments.append(attachment);
    endInsertRows();
}

void PendingAttachmentsModel::removeAt(int row)
{
    if (row < 0 || row >= m_attachments.size())
        return;
    beginRemoveRows({}, row, row);
    m_attachments.removeAt(row);
    endRemoveRows();
}

void PendingAttachmentsModel::prepend(const QList<StoatAttachment> &attachments)
{
    // An empty list would make the last row -1, which is no valid range; two attachments give rows
    // 0 to 1.
    if (attachments.isEmpty())
        return;
    beginInsertRows({}, 0, int(attachments.size()) - 1);
    m_attachments = attachments + m_attachments;
    endInsertRows();
}

QList<StoatAttachment> PendingAttachmentsModel::takeAll()
{
    if (m_attachments.isEmpty())
        return {};
    beginRemoveRows({}, 0, int(m_attachments.size()) - 1);
    // The member has to be empty before endRemoveRows, because views may ask for the row count
    // again at that point.
    QList<StoatAttachment> taken = std::exchange(m_attachments, {});
    endRemoveRows();
    return taken;
}

} // namespace zuvo
