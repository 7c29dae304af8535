/*
 * Serves a flat list of message rows to QML: setRows replaces the whole list inside a model reset,
 * data picks one field per role, and roleNames supplies the names delegates bind to.
 */
#include "features/chat_page/message_hit_model.h"

namespace zuvo {

MessageHitModel::MessageHitModel(QObject *parent) : QAbstractListModel(parent) { }

void MessageHitModel::setRows(QList<Row> rows)
{
    beginResetModel();
    // The swap lies between begin and end so that views drop their old indexes first.
    m_rows = std::move(rows);
    endResetModel();
}

int MessageHitModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MessageHitModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, rows out of range and indexes of another model before m_rows is
    // read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case AuthorNameRole:
        return row.authorName;
    case MessageIdRole:
        return row.messageId;
    case AuthorIdRole:
        return row.authorId;
    case AuthorUsernameRole:
        return row.authorUsername;
    case AvatarIdRole:
        return row.avatarId;
    case DateTextRole:
        return row.dateText;
    case PreviewRole:
        return row.preview;
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageHitModel::roleNames() const
{
    return { { AuthorNameRole, "authorName" }, { MessageIdRole, "messageId" },
             { AuthorIdRole, "authorId" },     { AuthorUsernameRole, "authorUsername" },
             { AvatarIdRole, "avatarId" },     { DateTextRole, "dateText" },
             { PreviewRole, "preview" } };
}

} // namespace zuvo
