/*
 * Turns the session's channels into a flat, sorted and filtered list of rows. A new session,
 * excluded channel or search text, and any change of the derived channels or servers, all lead to
 * rebuild, which computes the whole list again from the derived state. The setters ignore an
 * unchanged value and otherwise emit their signal before rebuilding. Row reads touch only the
 * finished m_shown, never the session.
 */
#include "features/chat/forward_targets_model.h"

#include "core/models/stoat_channel_dm.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

ForwardTargetsModel::ForwardTargetsModel(QObject *parent) : QAbstractListModel(parent) { }

int ForwardTargetsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ForwardTargetsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Target &target = m_shown.at(index.row());
    switch (Role(role)) {
    case NameRole:
        return target.name;
    case ChannelIdRole:
        return target.channelId;
    case SpaceNameRole:
        return target.spaceName;
    case IconRole:
        return target.icon;
    case InSpaceRole:
        return target.inSpace;
    }
    return {};
}

QHash<int, QByteArray> ForwardTargetsModel::roleNames() const
{
    return { { NameRole, "name" },
             { ChannelIdRole, "channelId" },
             { SpaceNameRole, "spaceName" },
             { IconRole, "icon" },
             { InSpaceRole, "inSpace" } };
}

void ForwardTargetsModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    // This has to happen before m_session is overwritten, or the former session's changes would go
    // on triggering rebuilds here.
    if (m_session)
        disconnect(m_session->derived(), nullptr, this, nullptr);
    m_session = session;
    if (m_session) {
        connect(m_session->derived(), &DerivedState::channelsChanged, this,
                &ForwardTargetsModel::rebuild);
        connect(m_session->derived(), &DerivedState::serversChanged, this,
                &ForwardTargetsModel::rebuild);
    }
    emit sessionChanged();
    rebuild();
}

void ForwardTargetsModel::setExcludedChannelId(const QString &channelId)
{
    if (channelId == m_excluded)
        return;
    m_excluded = channelId;
    emit excludedChannelIdChanged();
    rebuild();
}

void ForwardTargetsModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
    rebuild();
}

void ForwardTargetsModel::rebuild()
{
    QList<Target> all;
    if (m_session) {
        const DerivedState *derived = m_session->derived();
        const std::optional<StoatUser> self = m_session->auth()->state().user();
        for (const StoatChannel &channel : derived->channels()) {
            if (channel.id() == m_excluded)
                continue;
            Target target;
            target.channelId = channel.id();
            target.inSpace = channel.serverId().has_value();
            if (target.inSpace) {
                // The space may be unknown; the row then keeps inSpace true with an empty space
                // name, so it sorts among the channels outside spaces.
                const StoatServer *space = derived->servers().find(*channel.serverId());
                target.spaceName = space ? space->name() : QString();
            }
            if (channel.channelType() == u"DirectMessage"_s
                || channel.channelType() == u"Group"_s) {
                // Only recipients whose user is known are passed on; other ids are left out of the
                // map the display name is made from.
                QHash<QString, StoatUser> recipients;
                for (const QString &id : channel.recipients()) {
                    if (const StoatUser *user = derived->allUsers().find(id))
                        recipients.insert(id, *user);
                }
                target.name = dmChannelDisplayName(channel, recipients,
                                                   self ? std::optional(self->id()) : std::nullopt);
            } else {
                target.name = channel.name();
            }
            target.icon = channel.channelType() == u"DirectMessage"_s ? u"person"_s
                : channel.isVoice()                                   ? u"volume_up"_s
                                                                      : u"tag"_s;
            all.append(std::move(target));
        }
        // The stable sort keeps the derived order within one space. An empty name comes first and
        // capitals come before small letters: "alpha", "" and "Beta" end up as "", "Beta",
        // "alpha".
        std::stable_sort(all.begin(), all.end(), [](const Target &a, const Target &b) {
            return a.spaceName < b.spaceName;
        });
    }
    // An empty search keeps every row. Otherwise both sides are lowered, so "ANN" finds "Joanna";
    // the space's name is not searched.
    const QString query = m_search.toLower();
    QList<Target> shown;
    for (const Target &target : std::as_const(all)) {
        if (query.isEmpty() || target.name.toLower().contains(query))
            shown.append(target);
    }
    // The new rows are complete before the reset begins, so views go straight from the old list to
    // the new one.
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

} // namespace zuvo
