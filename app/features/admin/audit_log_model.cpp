/*
 * Feeds a server's audit log to a list view page by page. A change of session, server or filter
 * leads to reload(), which empties the list, raises the generation number and starts fetch();
 * scrolling starts fetch() again under the same number to append the next page. fetch() collects a
 * reply in local variables and publishes it only if the model still exists and the number has not
 * moved on. The loading and failure flags keep two pages from being requested at once.
 */
#include "features/admin/audit_log_model.h"

#include "core/models/ulid.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QSet>
#include <QVariantMap>

namespace zuvo {

namespace {

constexpr qsizetype pageSize = 50;

// Accepts null, so the result of if_contains() can be passed straight in; a missing or non-string
// value reads as empty text.
QString textOf(const boost::json::value *value)
{
    return value && value->is_string()
        ? QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()))
        : QString();
}

} // namespace

AuditLogModel::AuditLogModel(QObject *parent)
    : QAbstractListModel(parent), m_actors(new MemberChoiceModel(this))
{ }

void AuditLogModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
    // Until componentComplete() the value is only stored, so setting both session and server at
    // creation leads to one request, not several.
    if (m_complete)
        reload();
}

void AuditLogModel::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
    if (m_complete)
        reload();
}

void AuditLogModel::componentComplete()
{
    m_complete = true;
    reload();
}

QString AuditLogModel::typeButtonLabel() const
{
    if (m_typeFilter.isEmpty())
        return QStringLiteral("全部类型");
    if (m_typeFilter.size() == 1)
        return auditTypeLabel(m_typeFilter.first());
    return QStringLiteral("已选 %1 类").arg(m_typeFilter.size());
}

QString AuditLogModel::actorButtonLabel() const
{
    return m_actorFilter.isEmpty() ? QStringLiteral("全部操作者") : nameOf(m_actorFilter);
}

QVariantList AuditLogModel::typeChoices() const
{
    QVariantList choices;
    for (const QString &type : auditTypes())
        choices.append(QVariantMap { { QStringLiteral("type"), type },
                                     { QStringLiteral("label"), auditTypeLabel(type) } });
    return choices;
}

// The nickname on this server wins over the account's name, and an id with no known name is shown
// as it is.
QString AuditLogModel::nameOf(const QString &userId) const
{
    if (const auto nickname = m_nicknames.constFind(userId); nickname != m_nicknames.cend())
        return *nickname;
    return m_userNames.value(userId, userId);
}

void AuditLogModel::reload()
{
    // Makes any request still under way stale: fetch() compares its own number with this one when
    // the reply arrives.
    ++m_generation;
    m_loading = true;
    m_loadingMore = false;
    m_failed = false;
    // Assumed until the first page tells; m_loading holds back further pages in the meantime.
    m_hasMore = true;
    // An empty list must skip this, since the last row would be -1, which is not a valid range to
    // remove.
    if (!m_entries.isEmpty()) {
        beginRemoveRows({}, 0, int(m_entries.size()) - 1);
        m_entries.clear();
        endRemoveRows();
    }
    emit stateChanged();
    fireAndForget(fetch(m_generation, false), QStringLiteral("[audit] "));
}

bool AuditLogModel::canFetchMore(const QModelIndex &parent) const
{
    // After a failed first page nothing more is fetched by scrolling; only reload() clears
    // m_failed.
    return !parent.isValid() && m_hasMore && !m_loading && !m_loadingMore && !m_failed;
}

void AuditLogModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before the request starts, so a view that asks again meanwhile is refused and the same
    // page is not requested twice.
    m_loadingMore = true;
    emit stateChanged();
    fireAndForget(fetch(m_generation, true), QStringLiteral("[audit] "));
}

void AuditLogModel::loadMore()
{
    fetchMore({});
}

void AuditLogModel::setTypeFilter(const QStringList &types)
{
    m_typeFilter = types;
    emit filtersChanged();
    reload();
}

void AuditLogModel::setActorFilter(const QString &userId)
{
    if (userId == m_actorFilter)
        return;
    m_actorFilter = userId;
    emit filtersChanged();
    reload();
}

void AuditLogModel::loadActors()
{
    if (!m_session)
        return;
    m_actors->load(*m_session->derived(), m_serverId, QStringLiteral("全部操作者"));
    m_actors->setChosen(m_actorFilter);
}

QCoro::Task<void> AuditLogModel::fetch(int generation, bool more)
{
    // The model can be destroyed while the request is awaited. This guard lives in the coroutine
    // itself, so it can be tested afterwards without touching the model.
    QPointer<AuditLogModel> self(this);
    if (!m_session)
        co_return;
    // The last entry held is the cursor for the next page; a first page has none.
    const std::optional<QString> before
        = more && !m_entries.isEmpty() ? std::optional(m_entries.last().id) : std::nullopt;
    const std::optional<QString> actor
        = m_actorFilter.isEmpty() ? std::nullopt : std::optional(m_actorFilter);
    // Names are merged into copies, so a failed or outdated reply leaves the known names as they
    // were.
    QHash<QString, QString> userNames = m_userNames;
    QHash<QString, QString> nicknames = m_nicknames;
    QList<AuditEntry> fresh;
    bool failed = false;
    try {
        const boost::json::object reply = co_await m_session->stoatClient()->fetchAuditLogs(
            m_serverId, before, m_typeFilter, actor);
        if (!self)
            co_return;
        // A list that is not an array throws and fails the whole reply, while a single malformed
        // row inside it is just skipped.
        if (const boost::json::value *users = reply.if_contains("users")) {
            for (const boost::json::value &user : users->as_array()) {
                if (!user.is_object() || !user.as_object().if_contains("_id")
                    || !user.as_object().at("_id").is_string())
                    continue;
                const boost::json::object &row = user.as_object();
                const QString id = textOf(row.if_contains("_id"));
                // A display name of blanks counts as missing. The username is next, and the id
                // serves only when there is no username at all.
                QString name = textOf(row.if_contains("display_name")).trimmed();
                if (name.isEmpty())
                    name = row.contains("username") ? textOf(row.if_contains("username")) : id;
                userNames.insert(id, name);
            }
        }
        if (const boost::json::value *members = reply.if_contains("members")) {
            for (const boost::json::value &member : members->as_array()) {
                const boost::json::object *row = member.if_object();
                const boost::json::value *id = row ? row->if_contains("_id") : nullptr;
                const boost::json::value *nickname = row ? row->if_contains("nickname") : nullptr;
                if (!id || !id->is_object() || !nickname || !nickname->is_string())
                    continue;
                const boost::json::value *user = id->as_object().if_contains("user");
                if (user && user->is_string())
                    nicknames.insert(textOf(user), textOf(nickname));
            }
        }
        // Entries already listed are left out, so a page that overlaps the previous one does not
        // show them twice.
        QSet<QString> shown;
        for (const AuditEntry &entry : std::as_const(m_entries))
            shown.insert(entry.id);
        if (const boost::json::value *logs = reply.if_contains("audit_logs")) {
            for (const boost::json::value &row : logs->as_array()) {
                if (!row.is_object())
                    continue;
                std::optional<AuditEntry> entry = AuditEntry::fromJson(row.as_object());
                if (entry && !shown.contains(entry->id))
                    fresh.append(std::move(*entry));
            }
        }
    } catch (...) {
        // A failed request, or an answer with wrongly typed members.
        failed = true;
    }
    // If reload() raised the number from 3 to 4 during the wait, reply 3 stops here. It must not
    // touch the flags either, as they now describe request 4.
    if (!self || generation != m_generation)
        co_return;
    if (failed) {
        m_loading = false;
        m_loadingMore = false;
        // A failed further page stays silent; the next scroll tries again.
        if (!more)
            m_failed = true;
        emit stateChanged();
        co_return;
    }
    m_userNames = std::move(userNames);
    m_nicknames = std::move(nicknames);
    // As with removal, an empty range is not allowed. With 50 rows held and 20 new ones, rows 50
    // to 69 are announced.
    if (!fresh.isEmpty()) {
        const int first = int(m_entries.size());
        beginInsertRows({}, first, first + int(fresh.size()) - 1);
        m_entries.append(fresh);
        endInsertRows();
    }
    // 50 new entries suggest another page and 49 end the paging. A log of exactly 50 takes one
    // more request, whose empty reply ends it.
    m_hasMore = fresh.size() >= pageSize;
    m_loading = false;
    m_loadingMore = false;
    emit stateChanged();
    emit filtersChanged(); // the actor's name may be known now
    // Rows listed earlier may have shown a bare id whose name came with this reply, so all titles
    // are refreshed, not just the new ones.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), { TitleRole });
}

int AuditLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list before m_entries is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AuditEntry &entry = m_entries[index.row()];
    switch (role) {
    case TitleRole: {
        QString title = nameOf(entry.user) + QLatin1Char(' ') + auditDescription(entry);
        // The target goes through the same name lookup as the actor, so one that is not a known
        // user appears as its raw text.
        if (const std::optional<QString> target = auditTarget(entry))
            title += QStringLiteral("：") + nameOf(*target);
        return title;
    }
    case SubtitleRole: {
        // The time is read from the entry's ULID, not from a field of its own. Collecting the
        // parts first means the separator appears only when both time and reason are there.
        QStringList parts;
        if (const std::optional<QDateTime> time = ulidToDate(entry.id))
            parts.append(formatAuditTime(*time));
        if (entry.reason && !entry.reason->trimmed().isEmpty())
            parts.append(QStringLiteral("原因：") + *entry.reason);
        return parts.join(QStringLiteral(" · "));
    }
    case IconRole:
        return auditIcon(entry.type);
    case IdRole:
        return entry.id;
    case TypeRole:
        return entry.type;
    default:
        return {};
    }
}

QHash<int, QByteArray> AuditLogModel::roleNames() const
{
    // These are the names by which QML delegates read the roles, so renaming one here breaks the
    // delegates that use it.
    return { { TitleRole, "title" },
             { SubtitleRole, "subtitle" },
             { IconRole, "icon" },
             { IdRole, "entryId" },
             { TypeRole, "type" } };
}

} // namespace zuvo
