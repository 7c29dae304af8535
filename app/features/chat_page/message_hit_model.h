#pragma once

#include "core/models/stoat_message.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace zuvo {

// Messages found in a channel (pinned ones or search results) as rows in
// the order received: the author as the caller names them, the avatar, the
// day of the message and a one-glance preview.
class MessageHitModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the page that searches")

public:
    enum Role {
        AuthorNameRole = Qt::DisplayRole, // the row's title
        MessageIdRole = Qt::UserRole,
        AuthorIdRole,
        AuthorUsernameRole, // for the avatar's letter; the id when unknown
        AvatarIdRole,
        DateTextRole, // "yyyy-MM-dd" in local time; empty for ids that are no ULID
        PreviewRole,
    };
    Q_ENUM(Role)

    struct Row
    {
        QString messageId;
        QString authorId;
        QString authorName;
        QString authorUsername;
        QString avatarId;
        QString dateText;
        QString preview;
    };

    explicit MessageHitModel(QObject *parent = nullptr);

    // A new answer replaces the list.
    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace zuvo
