#pragma once

#include "core/models/stoat_message.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class AppState;

// The hits of a global search, one row per message, with what its row
// shows looked up once when the hits are set.
class GlobalSearchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the global search page's state")

public:
    enum Role {
        MessageIdRole = Qt::DisplayRole, // the message id
        ChannelIdRole = Qt::UserRole, // the message's channel
        AuthorIdRole, // the author's user id
        AuthorNameRole, // the author's display name in the channel's space
        AuthorUsernameRole, // the user name, or the id of an unknown author
        AvatarIdRole, // the author's avatar file id; empty when unknown
        SpaceNameRole, // the channel's space; empty for a DM or unknown channel
        ChannelLabelRole, // "# name", "🔊 name" or "私信"; empty when not in the snapshot
        DateRole, // "yyyy-MM-dd" in local time; empty without a time in the id
        PreviewRole, // the content as stored, or "[附件]" / "[消息]"
        OpenableRole, // the channel is in the snapshot
    };
    Q_ENUM(Role)

    explicit GlobalSearchModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the hits; the rows' texts are read from the session now.
    void setHits(const QList<StoatMessage> &hits, const AppState &session);
    const QList<StoatMessage> &hits() const { return m_hits; }

private:
    struct Row
    {
        QString authorName;
        QString authorUsername;
        QString avatarId;
        QString spaceName;
        QString channelLabel;
        QString date;
        QString preview;
        bool openable = false;
    };
    QVariant value(int row, int role) const;

    QList<StoatMessage> m_hits;
    QList<Row> m_rows;
};

} // namespace zuvo
