/*
 * Serves search hits to QML from two parallel lists, the messages and the texts prepared for them.
 * setHits() resolves names, channel and date once from the session's derived state, and the read
 * methods only pick from the stored result. Later renames therefore show only after the next
 * setHits().
 */
#include "features/search/global_search_model.h"

#include "core/models/ulid.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"

namespace zuvo {

GlobalSearchModel::GlobalSearchModel(QObject *parent) : QAbstractListModel(parent) { }

int GlobalSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> GlobalSearchModel::roleNames() const
{
    return {
        { MessageIdRole, "messageId" },
        { ChannelIdRole, "channelId" },
        { AuthorIdRole, "authorId" },
        { AuthorNameRole, "authorName" },
        { AuthorUsernameRole, "authorUsername" },
        { AvatarIdRole, "avatarId" },
        { SpaceNameRole, "spaceName" },
        { ChannelLabelRole, "channelLabel" },
        { DateRole, "date" },
        { PreviewRole, "preview" },
        { OpenableRole, "openable" },
    };
}

QVariant GlobalSearchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(index.row(), role);
}

// Answers several roles of a row in one call, with a single index check; it shares value() with
// data(), so both give the same results.
void GlobalSearchModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return;
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(value(index.row(), roleData.role()));
}

QVariant GlobalSearchModel::value(int row, int role) const
{
    // The same index is used in both lists, so they must have equal length; callers check the
    // index first.
    const StoatMessage &message = m_hits.at(row);
    const Row &shown = m_rows.at(row);
    switch (role) {
    case MessageIdRole:
        return message.id();
    case ChannelIdRole:
        return message.channelId();
    case AuthorIdRole:
        return message.authorId();
    case AuthorNameRole:
        return shown.authorName;
    case AuthorUsernameRole:
        return shown.authorUsername;
    case AvatarIdRole:
        return shown.avatarId;
    case SpaceNameRole:
        return shown.spaceName;
    case ChannelLabelRole:
        return shown.channelLabel;
    case DateRole:
        return shown.date;
    case PreviewRole:
        return shown.preview;
    case OpenableRole:
        return shown.openable;
    default:
        return {};
    }
}

void GlobalSearchModel::setHits(const QList<StoatMessage> &hits, const AppState &session)
{
    const DerivedState &derived = *session.derived();
    QList<Row> rows;
    rows.reserve(hits.size());
    for (const StoatMessage &message : hits) {
        Row row;
        const StoatChannel *channel = derived.channels().find(message.channelId());
        // Empty for an unknown channel and for one outside any space; the name lookups below
        // accept both cases.
        const QString spaceId = channel ? channel->serverId().value_or(QString()) : QString();
        const StoatUser *author = derived.allUsers().find(message.authorId());
        row.authorUsername = author ? author->username() : message.authorId();
        row.avatarId = author ? author->avatarId().value_or(QString()) : QString();
        row.authorName = derived.displayName(spaceId, message.authorId());
        // The name falls back in steps: display name, then user name, then the bare author id when
        // the user is unknown.
        if (row.authorName.isEmpty())
            row.authorName = row.authorUsername;
        if (!spaceId.isEmpty()) {
            if (const StoatServer *space = derived.servers().find(spaceId))
                row.spaceName = space->name();
        }
        // An unknown channel leaves the label empty and the row not openable, but the hit is still
        // listed.
        if (channel) {
            const QString &type = channel->channelType();
            row.channelLabel = type == QLatin1String("DirectMessage") ? QStringLiteral("私信")
                : channel->isVoice() ? QStringLiteral("🔊 ") + channel->name()
                                     : QStringLiteral("# ") + channel->name();
            row.openable = true;
        }
        if (const std::optional<QDateTime> at = ulidToDate(message.id()))
            row.date = at->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        // Text wins over attachments: a message with both shows its text, one with files alone
        // shows the attachment mark, and one with neither the general mark.
        row.preview = !message.content().isEmpty() ? message.content()
            : message.attachments().isEmpty()      ? QStringLiteral("[消息]")
                                                   : QStringLiteral("[附件]");
        rows.append(std::move(row));
    }
    // The rows are complete before the reset begins, and both lists change inside it, so a view
    // never reads new messages with old texts.
    beginResetModel();
    m_hits = hits;
    m_rows = std::move(rows);
    endResetModel();
}

} // namespace zuvo
