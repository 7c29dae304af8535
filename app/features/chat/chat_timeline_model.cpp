/*
 * Holds the loaded messages of a chat newest first, so row 0 is the latest message and row + 1 is
 * the older neighbour, and hands them to QML as roles worked out on each read. Pages from history
 * arrive through resetTo and appendOlder, while live events and local sends come through
 * applyIncoming, insertLocal and the setters, which end in replaceAt or removeAt. Whatever changes
 * the list also keeps m_loadedIds in step, since lookups trust it. Because many roles depend on
 * another row, the self id, the block list or the name lookups, each change must also announce the
 * roles it affects indirectly.
 */
#include "features/chat/chat_timeline_model.h"

#include "features/chat/message_attachments.h"
#include "features/chat/message_markup.h"
#include "features/chat/system_line.h"

namespace zuvo {

namespace {

// 300000 ms. isGrouped compares with a strict less-than, so a gap of 299999 ms still groups and
// exactly five minutes does not.
constexpr qint64 groupWindowMs = 5 * 60 * 1000;
// An id with this prefix marks a local copy the server has not echoed yet. applyIncoming replaces
// such rows and resetToKeepingLocal carries them over.
const QString localPrefix = QStringLiteral("local-");

// Roles that read the older neighbour.
const QList<int> neighbourRoles { ChatTimelineModel::ShowsDayDividerRole,
                                  ChatTimelineModel::ShowsUnreadDividerRole,
                                  ChatTimelineModel::GroupedRole };

// A missing time never matches, not even another missing one, so a message without a time gets its
// own day divider and is never grouped.
bool sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    return a && b && a->date() == b->date();
}

// Month and day are not padded: 5 March 2024 gives 2024年3月5日. A message without a time gives an
// empty string.
QString dayText(const std::optional<QDateTime> &time)
{
    if (!time)
        return {};
    const QDate day = time->date();
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace

ChatTimelineModel::ChatTimelineModel(QObject *parent) : QAbstractListModel(parent) { }

int ChatTimelineModel::rowCount(const QModelIndex &parent) const
{
    // A flat list must report no children for a valid parent, or views would treat the rows as a
    // tree.
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatTimelineModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes here, because roleValue reads its row
    // without a check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(index.row(), role);
}

// Lets a view fetch several roles of one row in a single call, with the index checked once. It
// must give the same values as data, so both go through roleValue.
void ChatTimelineModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return;
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(roleValue(index.row(), roleData.role()));
}

QHash<int, QByteArray> ChatTimelineModel::roleNames() const
{
    return {
        { ContentRole, "content" },
        { MessageRole, "message" },
        { IdRole, "messageId" },
        { AuthorIdRole, "authorId" },
        { AuthorNameRole, "authorName" },
        { TimeTextRole, "timeText" },
        { PendingRole, "pending" },
        { FailedRole, "failed" },
        { EditedRole, "edited" },
        { HiddenRole, "hidden" },
        { DayDividerRole, "dayDivider" },
        { ShowsDayDividerRole, "showsDayDivider" },
        { ShowsUnreadDividerRole, "showsUnreadDivider" },
        { GroupedRole, "grouped" },
        { HighlightedRole, "highlighted" },
        { ReplyTargetIdRole, "replyTargetId" },
        { OwnRole, "own" },
        { SystemRole, "system" },
        { SystemTextRole, "systemText" },
        { BlocksRole, "blocks" },
        { AuthorColorRole, "authorColor" },
        { AuthorAvatarIdRole, "authorAvatarId" },
        { ReactionsRole, "reactions" },
        { ReplyAuthorRole, "replyAuthor" },
        { ReplyPreviewRole, "replyPreview" },
        { LinkUrlRole, "linkUrl" },
        { PicturesRole, "pictures" },
        { AttachmentChipsRole, "attachmentChips" },
        { ReplyToIdRole, "replyToId" },
        { PinnedRole, "pinned" },
    };
}

// Computes one role for a row that must already be in range. Nothing is cached, so a value that
// depends on more than its own message stays stale in the view until dataChanged names its role. A
// role without a case gives an invalid QVariant.
QVariant ChatTimelineModel::roleValue(int row, int role) const
{
    const StoatMessage &message = m_messages.at(row);
    switch (Role(role)) {
    case ContentRole:
        return message.content();
    case MessageRole:
        return QVariant::fromValue(message);
    case IdRole:
        return message.id();
    case AuthorIdRole:
        return message.authorId();
    case AuthorNameRole: {
        const std::optional<Author> found = author(message.authorId());
        // Until the author is known, the raw user id stands in for the name.
        return found ? found->name : message.authorId();
    }
    case AuthorColorRole: {
        const std::optional<Author> found = author(message.authorId());
        return found ? found->color : QColor();
    }
    case AuthorAvatarIdRole: {
        const std::optional<Author> found = author(message.authorId());
        return found ? found->avatarId : QString();
    }
    case ReactionsRole:
        return reactions(message);
    case ReplyAuthorRole: {
        const StoatMessage *target = replyTarget(message);
        if (!target)
            return QString();
        // Reads m_names directly, not author(), so the quoted name does not come from m_authors
        // even when that lookup is set.
        const std::optional<QString> name
            = m_names ? m_names(target->authorId()) : std::optional<QString>();
        return name ? *name : target->authorId();
    }
    case ReplyToIdRole:
        return message.replies().isEmpty() ? QString() : message.replies().constFirst();
    case PinnedRole:
        return message.pinned();
    case LinkUrlRole:
        return firstWebAddress(message.content());
    case PicturesRole:
        return MessageAttachments::pictures(message);
    case AttachmentChipsRole:
        return MessageAttachments::chips(message);
    case ReplyPreviewRole:
        return replyQuoteText(message);
    case TimeTextRole: {
        const std::optional<QDateTime> time = message.sentAt();
        return time ? time->toString(QStringLiteral("HH:mm")) : QString();
    }
    case PendingRole:
        return message.pending();
    case FailedRole:
        return message.failed();
    case EditedRole:
        return message.editedAt().has_value();
    case HiddenRole:
        return isHidden(message);
    case DayDividerRole:
        // Filled for every row, whether or not a divider is drawn; ShowsDayDividerRole decides
        // that.
        return dayText(message.sentAt());
    case ShowsDayDividerRole:
        return showsDayDivider(row);
    case ShowsUnreadDividerRole:
        return showsUnreadDivider(row);
    case GroupedRole:
        return isGrouped(row);
    case HighlightedRole:
        // An empty highlight id means no highlight, so it must not match a message whose id is
        // empty.
        return !m_highlightId.isEmpty() && message.id() == m_highlightId;
    case ReplyTargetIdRole:
        return replyTargetId(message);
    case OwnRole:
        // While the self id is unknown no message counts as own, not even one with an empty
        // author.
        return !m_selfId.isEmpty() && message.authorId() == m_selfId;
    case SystemRole:
        return message.systemType().has_value();
    case SystemTextRole:
        return message.systemType() ? systemLineText(message, m_names) : QString();
    case BlocksRole: {
        QVariantList blocks;
        // The blocks depend on the names and the self id as well as the content, which is why
        // setSelfId and refreshAuthorNames both announce BlocksRole.
        for (const MarkupBlock &block :
             buildMarkupBlocks(message.content(), MentionContext { m_names, m_selfId }))
            blocks.append(QVariant::fromValue(block));
        return blocks;
    }
    }
    return {};
}

// m_loadedIds answers the common miss without a scan. On a hit the list is walked from the newest
// row, so among duplicates the newest one wins. Returns -1 when the id is not loaded.
int ChatTimelineModel::indexOfId(const QString &id) const
{
    if (!m_loadedIds.contains(id))
        return -1;
    for (int row = 0; row < m_messages.size(); ++row) {
        if (m_messages.at(row).id() == id)
            return row;
    }
    return -1;
}

// Own messages, system lines and messages without an author stay visible even when their author id
// is on the block list.
bool ChatTimelineModel::isHidden(const StoatMessage &message) const
{
    return !message.authorId().isEmpty() && message.authorId() != m_selfId && !message.systemType()
        && m_blocked.contains(message.authorId());
}

bool ChatTimelineModel::showsDayDivider(int row) const
{
    // The oldest loaded row always opens a day. Once appendOlder puts a row beneath it, the answer
    // may change, so that row has to be refreshed.
    if (row + 1 >= m_messages.size())
        return true;
    return !sameDay(m_messages.at(row).sentAt(), m_messages.at(row + 1).sentAt());
}

// Marks the oldest message at or after the boundary. With a boundary of 10:00 and messages at
// 10:05, 10:01 and 09:58, only the 10:01 row shows it: 10:05 has an older neighbour that is also
// unread, and 09:58 lies before the boundary.
bool ChatTimelineModel::showsUnreadDivider(int row) const
{
    const std::optional<QDateTime> time = m_messages.at(row).sentAt();
    if (!m_unreadBoundary || !time || *time < *m_unreadBoundary)
        return false;
    if (row + 1 >= m_messages.size())
        return true;
    const std::optional<QDateTime> older = m_messages.at(row + 1).sentAt();
    // An older neighbour without a time counts as lying before the boundary.
    return !older || *older < *m_unreadBoundary;
}

// Tells whether a row continues the older row's run by the same author. A reply always starts a
// new run, as do a new day and a pending message on either side.
bool ChatTimelineModel::isGrouped(int row) const
{
    if (row + 1 >= m_messages.size() || showsDayDivider(row))
        return false;
    const StoatMessage &message = m_messages.at(row);
    const StoatMessage &older = m_messages.at(row + 1);
    if (!message.replies().isEmpty() || message.authorId() != older.authorId() || message.pending()
        || older.pending())
        return false;
    const std::optional<QDateTime> time = message.sentAt();
    const std::optional<QDateTime> olderTime = older.sentAt();
    // msecsTo is negative when the neighbour is earlier, hence qAbs: 10:04:59 after 10:00:00 gives
    // -299000, which is within the window.
    return time && olderTime && qAbs(time->msecsTo(*olderTime)) < groupWindowMs;
}

// Only the first reply id counts. Gives null when the target is not loaded or its author is
// blocked, so blocked text cannot show up inside a quote. The pointer goes into m_messages and
// holds only until the list next changes.
const StoatMessage *ChatTimelineModel::replyTarget(const StoatMessage &message) const
{
    if (message.replies().isEmpty())
        return nullptr;
    const int row = indexOfId(message.replies().constFirst());
    if (row < 0 || m_blocked.contains(m_messages.at(row).authorId()))
        return nullptr;
    return &m_messages.at(row);
}

QString ChatTimelineModel::replyTargetId(const StoatMessage &message) const
{
    const StoatMessage *target = replyTarget(message);
    return target ? target->id() : QString();
}

// When m_authors is set its answer is final, even an empty one; m_names serves only in its absence
// and then yields a name without colour or avatar.
std::optional<ChatTimelineModel::Author> ChatTimelineModel::author(const QString &userId) const
{
    if (m_authors)
        return m_authors(userId);
    if (const std::optional<QString> name = m_names ? m_names(userId) : std::nullopt)
        return Author { *name, {}, {} };
    return std::nullopt;
}

QVariantList ChatTimelineModel::reactions(const StoatMessage &message) const
{
    QVariantList chips;
    const StoatReactions &reactions = message.reactions();
    for (const QString &emoji : reactions.keys()) {
        const QStringList users = reactions.value(emoji);
        // An emoji whose user list is empty gets no chip, so a count of zero is never shown.
        if (users.isEmpty())
            continue;
        chips.append(QVariantMap { { QStringLiteral("emoji"), emoji },
                                   { QStringLiteral("count"), users.size() },
                                   { QStringLiteral("mine"), users.contains(m_selfId) } });
    }
    return chips;
}

// Three outcomes beside the text itself: empty when the message is no reply, a fixed notice when
// the target cannot be shown, and an attachment label when the target has attachments but no text.
QString ChatTimelineModel::replyQuoteText(const StoatMessage &message) const
{
    if (message.replies().isEmpty())
        return {};
    const StoatMessage *target = replyTarget(message);
    if (!target)
        return QStringLiteral("原消息不可用");
    if (target->content().isEmpty())
        return target->attachments().isEmpty() ? QString() : QStringLiteral("[附件]");
    // As stored, tokens included; only its line breaks give way, as the
    // quote is one line.
    QString text = target->content();
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

void ChatTimelineModel::setSelfId(const QString &selfId)
{
    if (selfId == m_selfId)
        return;
    m_selfId = selfId;
    // Besides ownership, the self id decides the exemption from blocking, the user's own reaction
    // marks and how mentions are built.
    refreshAllRows({ HiddenRole, OwnRole, BlocksRole, ReactionsRole });
}

void ChatTimelineModel::setAuthorLookup(AuthorLookup lookup)
{
    m_authors = std::move(lookup);
    refreshAuthorNames();
}

void ChatTimelineModel::setNameLookup(NameLookup lookup)
{
    m_names = std::move(lookup);
    refreshAuthorNames();
}

void ChatTimelineModel::setBlockedUsers(const QSet<QString> &blocked)
{
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    // Quotes are included because replyTarget drops targets written by blocked users.
    refreshAllRows({ HiddenRole, ReplyTargetIdRole, ReplyAuthorRole, ReplyPreviewRole });
}

void ChatTimelineModel::setUnreadBoundary(std::optional<QDateTime> boundary)
{
    if (boundary == m_unreadBoundary)
        return;
    m_unreadBoundary = std::move(boundary);
    refreshAllRows({ ShowsUnreadDividerRole });
}

void ChatTimelineModel::setHighlightId(const QString &id)
{
    if (id == m_highlightId)
        return;
    // The old row must be looked up before the id is overwritten, as both the row losing the
    // highlight and the one gaining it need a refresh. Either may be -1 when its message is not
    // loaded.
    const int before = indexOfId(m_highlightId);
    m_highlightId = id;
    for (const int row : { before, indexOfId(id) }) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), { HighlightedRole });
    }
}

void ChatTimelineModel::refreshAuthorNames()
{
    refreshAllRows({ AuthorNameRole, AuthorColorRole, AuthorAvatarIdRole, SystemTextRole,
                     BlocksRole, ReplyAuthorRole, ReplyPreviewRole });
}

void ChatTimelineModel::refreshAllRows(const QList<int> &roles)
{
    // An empty list has no first or last index to announce.
    if (!m_messages.isEmpty())
        emit dataChanged(index(0), index(int(m_messages.size()) - 1), roles);
}

void ChatTimelineModel::resetTo(QList<StoatMessage> page)
{
    beginResetModel();
    m_messages = std::move(page);
    m_loadedIds.clear();
    // Counts rows per id instead of keeping a plain set, so an id that occurs twice stays known
    // until its last row goes.
    for (const StoatMessage &message : std::as_const(m_messages))
        m_loadedIds[message.id()] += 1;
    endResetModel();
}

// Reloads the newest page without losing local copies the server has not echoed. With local copies
// of nonces A and B and a page holding the user's own message with nonce A, only B's copy is kept,
// on top of the page.
void ChatTimelineModel::resetToKeepingLocal(QList<StoatMessage> page)
{
    QSet<QString> echoed;
    for (const StoatMessage &message : std::as_const(page)) {
        // Only the user's own messages count as echoes, the same rule applyIncoming follows.
        if (message.nonce() && message.authorId() == m_selfId)
            echoed.insert(*message.nonce());
    }
    QList<StoatMessage> local;
    for (const StoatMessage &message : std::as_const(m_messages)) {
        if (message.id().startsWith(localPrefix) && message.nonce()
            && !echoed.contains(*message.nonce()))
            local.append(message);
    }
    resetTo(local + page);
}

// Adds older history at the end and returns how many rows were really new. Pages may overlap: with
// 50 rows loaded and a page of 30 that repeats 2 of them, 28 rows go in as 50 to 77 and row 49 is
// refreshed.
int ChatTimelineModel::appendOlder(const QList<StoatMessage> &page)
{
    QList<StoatMessage> added;
    QSet<QString> inPage;
    for (const StoatMessage &message : page) {
        if (!m_loadedIds.contains(message.id()) && !inPage.contains(message.id())) {
            inPage.insert(message.id());
            added.append(message);
        }
    }
    // Leaves before beginInsertRows, which needs a range of at least one row.
    if (added.isEmpty())
        return 0;
    const int first = int(m_messages.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_messages.append(added);
    for (const QString &id : std::as_const(inPage))
        m_loadedIds[id] += 1;
    endInsertRows();
    // The row that used to be last now has an older neighbour, so its dividers and grouping may
    // change.
    refreshNeighbourOf(first);
    // A reply may now find its target among the older rows.
    refreshAllRows({ ReplyTargetIdRole, ReplyAuthorRole, ReplyPreviewRole });
    return int(added.size());
}

// An echo takes over the local copy's row, so the message keeps its place and does not appear
// twice. Anything else goes on top, unless its id is already loaded.
void ChatTimelineModel::applyIncoming(const StoatMessage &message)
{
    // Only the signed-in user's own echo may take the place of a local copy:
    // anyone else reusing a nonce must not make that copy vanish.
    if (message.nonce() && !m_selfId.isEmpty() && message.authorId() == m_selfId) {
        for (int row = 0; row < m_messages.size(); ++row) {
            const StoatMessage &loaded = m_messages.at(row);
            if (loaded.nonce() == message.nonce() && loaded.id().startsWith(localPrefix)) {
                replaceAt(row, message);
                return;
            }
        }
    }
    if (!m_loadedIds.contains(message.id()))
        insertLocal(message);
}

// Puts any message at row 0, the server's included, without comparing times or checking for
// duplicates; callers do that. The row pushed down keeps its older neighbour, so only replies to
// the new message need a refresh.
void ChatTimelineModel::insertLocal(const StoatMessage &message)
{
    beginInsertRows({}, 0, 0);
    m_messages.prepend(message);
    m_loadedIds[message.id()] += 1;
    endInsertRows();
    refreshRepliesTo(message.id());
}

void ChatTimelineModel::removeId(const QString &id)
{
    if (!m_loadedIds.contains(id))
        return;
    // Runs from the end because each removal shifts the rows after it, and removes every row with
    // the id, not just the first.
    for (int row = int(m_messages.size()) - 1; row >= 0; --row) {
        if (m_messages.at(row).id() == id)
            removeAt(row);
    }
}

// m_loadedIds does not track nonces, so this always scans the whole list. A message without a
// nonce never matches.
void ChatTimelineModel::removeNonce(const QString &nonce)
{
    for (int row = int(m_messages.size()) - 1; row >= 0; --row) {
        if (m_messages.at(row).nonce() == nonce)
            removeAt(row);
    }
}

void ChatTimelineModel::applyChange(const MessageChange &change, const QString &editedAt)
{
    const int row = indexOfId(change.messageId);
    if (row < 0)
        return;
    const StoatMessage &message = m_messages.at(row);
    replaceAt(row,
              message.copyWith(change.content,
                               change.content ? std::optional(editedAt) : std::nullopt,
                               std::nullopt, std::nullopt, change.pinned, change.reactions));
}

// Works on a copy of the reactions and swaps the whole message in. If users a and b reacted,
// removing a leaves b, and removing b then drops the emoji itself.
void ChatTimelineModel::applyReaction(const QString &id, const QString &emoji,
                                      const QString &userId, bool added)
{
    const int row = indexOfId(id);
    if (row < 0)
        return;
    const StoatMessage &message = m_messages.at(row);
    StoatReactions reactions = message.reactions();
    QStringList users = reactions.value(emoji);
    if (added) {
        // A repeated add, like the removal of an absent user below, changes nothing and so signals
        // nothing. This keeps a reaction reported twice from being counted twice.
        if (users.contains(userId))
            return;
        users.append(userId);
        reactions.insert(emoji, users);
    } else {
        if (!users.removeAll(userId))
            return;
        if (users.isEmpty())
            reactions.remove(emoji);
        else
            reactions.insert(emoji, users);
    }
    replaceAt(row,
              message.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::move(reactions)));
}

// copyWith takes failed before pending, the reverse of the parameters here; swapping two bools
// would compile without complaint.
void ChatTimelineModel::setSendStateOfId(const QString &id, bool pending, bool failed)
{
    const int row = indexOfId(id);
    if (row >= 0)
        replaceAt(row, m_messages.at(row).copyWith(std::nullopt, std::nullopt, failed, pending));
}

// Finds the message by its nonce, which does not depend on which id the row carries. Stops at the
// first match from the newest row.
void ChatTimelineModel::setSendStateOfNonce(const QString &nonce, bool pending, bool failed)
{
    for (int row = 0; row < m_messages.size(); ++row) {
        if (m_messages.at(row).nonce() == nonce) {
            replaceAt(row,
                      m_messages.at(row).copyWith(std::nullopt, std::nullopt, failed, pending));
            return;
        }
    }
}

void ChatTimelineModel::setContentOfId(const QString &id, const QString &content,
                                       const QString &editedAt)
{
    const int row = indexOfId(id);
    if (row >= 0)
        replaceAt(row, m_messages.at(row).copyWith(content, editedAt));
}

void ChatTimelineModel::setPinnedOfId(const QString &id, bool pinned)
{
    const int row = indexOfId(id);
    if (row >= 0)
        replaceAt(row,
                  m_messages.at(row).copyWith(std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, pinned));
}

// Distinct authors in order of their newest message, leaving out messages without an author.
QStringList ChatTimelineModel::authorIds() const
{
    QStringList ids;
    QSet<QString> seen;
    for (const StoatMessage &message : m_messages) {
        if (!message.authorId().isEmpty() && !seen.contains(message.authorId())) {
            seen.insert(message.authorId());
            ids.append(message.authorId());
        }
    }
    return ids;
}

// The single way to change a loaded message. The id may change too, as when an echo replaces a
// local copy, so the old id is released before the row is overwritten and the new one counted
// after.
void ChatTimelineModel::replaceAt(int row, const StoatMessage &message)
{
    forgetId(m_messages.at(row).id());
    m_messages[row] = message;
    m_loadedIds[message.id()] += 1;
    // Without a role list, dataChanged tells the view to read every role of the row again.
    emit dataChanged(index(row), index(row));
    refreshNeighbourOf(row);
    // Quotes follow an edit of what they quote.
    refreshRepliesTo(message.id());
}

void ChatTimelineModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    // Must run before removeAt, while the row still holds the id to release.
    forgetId(m_messages.at(row).id());
    m_messages.removeAt(row);
    endRemoveRows();
    // The row that was above now sits at row - 1 and has a new neighbour;
    // replies to the removed message lose their target.
    refreshNeighbourOf(row);
    refreshAllRows({ ReplyTargetIdRole, ReplyAuthorRole, ReplyPreviewRole });
}

// Erases the entry when its count reaches zero, because contains() on m_loadedIds is taken to mean
// that at least one row has the id.
void ChatTimelineModel::forgetId(const QString &id)
{
    const auto it = m_loadedIds.find(id);
    if (it != m_loadedIds.end() && --it.value() == 0)
        m_loadedIds.erase(it);
}

// Compares only the first reply id, matching replyTarget, which quotes no other.
void ChatTimelineModel::refreshRepliesTo(const QString &id)
{
    static const QList<int> replyRoles { ReplyTargetIdRole, ReplyAuthorRole, ReplyPreviewRole };
    for (int row = 0; row < m_messages.size(); ++row) {
        const QStringList &replies = m_messages.at(row).replies();
        if (!replies.isEmpty() && replies.constFirst() == id)
            emit dataChanged(index(row), index(row), replyRoles);
    }
}

// The row just above reads this one as its older neighbour for its dividers and grouping. Row 0
// has nothing above it, so nothing is sent.
void ChatTimelineModel::refreshNeighbourOf(int row)
{
    const int newer = row - 1;
    if (newer >= 0 && newer < m_messages.size())
        emit dataChanged(index(newer), index(newer), neighbourRoles);
}

} // namespace zuvo
