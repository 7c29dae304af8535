#pragma once

#include "core/models/stoat_message.h"
#include "state/events/event_router.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace zuvo {

// The loaded messages of one channel, index 0 the newest. Rows carry what a
// row needs besides the message itself: the dividers above it, whether it
// continues its older neighbour's group, whether it is hidden (a blocked
// author) and highlighted. Those depend on the older neighbour, so a change
// of one row also refreshes the row above it; live changes are row inserts,
// removals and dataChanged, never a reset.
class ChatTimelineModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its timeline")

public:
    enum Role {
        ContentRole = Qt::DisplayRole, // the content as sent, mention tokens included
        MessageRole = Qt::UserRole, // the whole StoatMessage
        IdRole,
        AuthorIdRole,
        AuthorNameRole, // the author's user name, else the raw id
        TimeTextRole, // "HH:mm" of the id's time; empty for local messages
        PendingRole,
        FailedRole,
        EditedRole,
        HiddenRole, // a blocked author's message: drawn with no size
        DayDividerRole, // the day shown above the row, e.g. "2024年3月5日"
        ShowsDayDividerRole,
        ShowsUnreadDividerRole, // the "新消息" line above the row
        GroupedRole, // drawn compact under its older neighbour
        HighlightedRole, // the target of the last jump
        ReplyTargetIdRole, // the loaded, visible message it replies to; empty for none
        OwnRole, // written by the signed-in user
        SystemRole, // a system line (joins, renames, …), not a user's text
        SystemTextRole, // what a system line says, e.g. "林小雨 加入了空间"
        BlocksRole, // the content's markup blocks, top to bottom
        AuthorColorRole, // the author's role colour in the space; invalid for none
        AuthorAvatarIdRole, // the author's avatar file id; empty for none
        ReactionsRole, // [{emoji, count, mine}] in the message's order
        ReplyAuthorRole, // the replied author's user name; empty while not loaded
        ReplyPreviewRole, // the quote's text: the replied content as stored, on one line
        LinkUrlRole, // the first web address in the content, for its preview
        PicturesRole, // the picture grid: the first four pictures with their boxes
        AttachmentChipsRole, // every other attachment below the pictures, in order
        ReplyToIdRole, // the id the message replies to, loaded or not; empty for none
        PinnedRole,
    };
    Q_ENUM(Role)

    // The user name of an id, none when the user is not known.
    using NameLookup = std::function<std::optional<QString>(const QString &userId)>;

    explicit ChatTimelineModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<StoatMessage> &messages() const { return m_messages; }
    int indexOfId(const QString &id) const;

    // Inputs of the derived roles.
    void setSelfId(const QString &selfId);
    void setNameLookup(NameLookup lookup);
    // How an author is shown in this channel: the space's nickname and role
    // colour, and the avatar; unknown authors show their raw id.
    struct Author
    {
        QString name;
        QColor color;
        QString avatarId;
    };
    using AuthorLookup = std::function<std::optional<Author>(const QString &userId)>;
    void setAuthorLookup(AuthorLookup lookup);
    void setBlockedUsers(const QSet<QString> &blocked);
    void setUnreadBoundary(std::optional<QDateTime> boundary);
    void setHighlightId(const QString &id);
    // Names are read again, e.g. after a user arrived.
    void refreshAuthorNames();

    // The first page of a channel (or none): the only wholesale change.
    void resetTo(QList<StoatMessage> page);
    // The first page of the shown channel, as resetTo, but local copies made
    // while it loaded stay at the newest end, in send order, unless the page
    // holds their echo: a pending or failed message does not vanish.
    void resetToKeepingLocal(QList<StoatMessage> page);
    // Adds at the old end every message of an older page that is not loaded
    // yet, in the page's order. Returns how many were added.
    int appendOlder(const QList<StoatMessage> &page);
    // A message from the server: replaces the signed-in user's local copy
    // that carries its nonce, else is added at the newest end unless its id
    // is loaded already.
    void applyIncoming(const StoatMessage &message);
    // The composer's local copy, at the newest end.
    void insertLocal(const StoatMessage &message);
    void removeId(const QString &id);
    void removeNonce(const QString &nonce);
    // A server edit: new content also sets the edit time.
    void applyChange(const MessageChange &change, const QString &editedAt);
    void applyReaction(const QString &id, const QString &emoji, const QString &userId, bool added);
    // The loaded message with that id or nonce gets the send state.
    void setSendStateOfId(const QString &id, bool pending, bool failed);
    void setSendStateOfNonce(const QString &nonce, bool pending, bool failed);
    void setContentOfId(const QString &id, const QString &content, const QString &editedAt);
    void setPinnedOfId(const QString &id, bool pinned);

    // Author ids of loaded messages, each once, in list order.
    QStringList authorIds() const;

private:
    QVariant roleValue(int row, int role) const;
    bool isHidden(const StoatMessage &message) const;
    bool showsDayDivider(int row) const;
    bool showsUnreadDivider(int row) const;
    bool isGrouped(int row) const;
    QString replyTargetId(const StoatMessage &message) const;
    QString replyQuoteText(const StoatMessage &message) const;
    std::optional<Author> author(const QString &userId) const;
    QVariantList reactions(const StoatMessage &message) const;
    const StoatMessage *replyTarget(const StoatMessage &message) const;

    void replaceAt(int row, const StoatMessage &message);
    void removeAt(int row);
    void forgetId(const QString &id);
    // The rows whose derived roles read their older neighbour at row.
    void refreshNeighbourOf(int row);
    // The rows that quote the message with that id.
    void refreshRepliesTo(const QString &id);
    void refreshAllRows(const QList<int> &roles);

    QList<StoatMessage> m_messages;
    // How often each id is loaded, so a merge need not scan the list.
    QHash<QString, int> m_loadedIds;
    QString m_selfId;
    NameLookup m_names;
    AuthorLookup m_authors;
    QSet<QString> m_blocked;
    std::optional<QDateTime> m_unreadBoundary;
    QString m_highlightId;
};

} // namespace zuvo
