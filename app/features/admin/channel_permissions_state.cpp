/*
 * Backs the channel permission editor by joining the session's derived snapshot with per-target
 * drafts. Any change of session, channel or snapshot runs refresh(), which finds the channel and
 * its space, hands the editable roles to the target model and then rebuilds the preview. Edits go
 * only into the target model's drafts, while the preview is computed from the snapshot's channel.
 * Saving collects the drafts, sends them in one call and reloads the snapshot. The work depends on
 * m_serverId and m_isVoice, which refresh() sets before anything reads them.
 */
#include "features/admin/channel_permissions_state.h"

#include "core/permissions/channel_permissions.h"
#include "features/admin/permission_rows.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QVariantMap>
#include <algorithm>

namespace zuvo {

ChannelPermissionsState::ChannelPermissionsState(QObject *parent)
    : QObject(parent),
      m_targets(new OverrideTargetModel(this)),
      m_previewMembers(new MemberChoiceModel(this))
{ }

void ChannelPermissionsState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    // The old session's signals must be cut before the pointer is replaced, or its changes would
    // go on triggering refresh(). If that session was already destroyed, the QPointer is null and
    // Qt has dropped the connections itself.
    if (m_session)
        m_session->derived()->disconnect(this);
    m_session = session;
    if (session) {
        DerivedState *derived = session->derived();
        // Roles, overrides, membership and names each reach the page through a different part of
        // the snapshot, so all four signals lead to the same full refresh.
        for (auto signal : { &DerivedState::channelsChanged, &DerivedState::serversChanged,
                             &DerivedState::membersChanged, &DerivedState::allUsersChanged })
            connect(derived, signal, this, &ChannelPermissionsState::refresh);
    }
    emit sessionChanged();
    refresh();
}

void ChannelPermissionsState::setChannelId(const QString &channelId)
{
    if (channelId == m_channelId)
        return;
    m_channelId = channelId;
    emit channelIdChanged();
    refresh();
}

QString ChannelPermissionsState::selfId() const
{
    if (!m_session)
        return {};
    return m_session->derived()->selfId().value_or(QString());
}

// Uses the same row source and voice flag as rowBits(), which keeps label i and bit i on the same
// permission.
QStringList ChannelPermissionsState::rowLabels() const
{
    QStringList labels;
    for (const PermissionRow &row : channelPermissionRows(m_isVoice))
        labels.append(row.label);
    return labels;
}

QVariantList ChannelPermissionsState::rowBits() const
{
    QVariantList bits;
    for (const PermissionRow &row : channelPermissionRows(m_isVoice))
        bits.append(row.bit);
    return bits;
}

QList<StoatRole> ChannelPermissionsState::editableRoles(const StoatServer &space,
                                                        const QString &selfId,
                                                        const std::optional<StoatMember> &self)
{
    // The empty check keeps an unknown user from matching a space whose owner id is empty as well.
    const bool owner = !selfId.isEmpty() && selfId == space.ownerId();
    const std::optional<qint64> top = topRoleRank(space, self);
    QList<StoatRole> roles;
    for (const auto &entry : space.roles()) {
        // A larger rank number means a lower role. With a top rank of 2, roles ranked 1 and 2 are
        // left out and 3 and 5 are kept. Someone who is not the owner and has no top rank gets an
        // empty list.
        if (owner || (top && entry.second.rank() > *top))
            roles.append(entry.second);
    }
    // The stable sort keeps roles of equal rank in the order the space lists them.
    std::stable_sort(roles.begin(), roles.end(),
                     [](const StoatRole &a, const StoatRole &b) { return a.rank() < b.rank(); });
    return roles;
}

void ChannelPermissionsState::refresh()
{
    const DerivedState *derived = m_session ? m_session->derived() : nullptr;
    const StoatChannel *channel = derived ? derived->channels().find(m_channelId) : nullptr;
    // A channel without a server id leaves the space null, so it counts as not found. Past this
    // point a non-null space implies that channel and derived are non-null too.
    const StoatServer *space
        = channel && channel->serverId() ? derived->servers().find(*channel->serverId()) : nullptr;
    m_found = space != nullptr;
    if (space) {
        m_title = channel->name() + QStringLiteral(" · 权限");
        // Set before the row bits are gathered, because the voice flag selects which permission
        // rows apply.
        m_isVoice = channel->isVoice();
        m_serverId = space->id();
        QList<int> bits;
        for (const PermissionRow &row : channelPermissionRows(m_isVoice))
            bits.append(row.bit);
        const StoatMember *self
            = derived->members().find(ReadySnapshot::memberKey(m_serverId, selfId()));
        m_targets->setTargets(
            bits, *channel,
            editableRoles(*space, selfId(),
                          self ? std::optional<StoatMember>(*self) : std::nullopt));
        m_previewMembers->load(*derived, m_serverId);
    }
    // Emitted even when nothing was found, so the page learns that found has turned false.
    emit snapshotRead();
    refreshPreview();
}

// Looks everything up again instead of taking it from refresh(), since choosePreview() calls it on
// its own. An empty chosen id means the signed-in user.
void ChannelPermissionsState::refreshPreview()
{
    const DerivedState *derived = m_session ? m_session->derived() : nullptr;
    const StoatChannel *channel = derived ? derived->channels().find(m_channelId) : nullptr;
    const StoatServer *space = channel ? derived->servers().find(m_serverId) : nullptr;
    const QString userId = m_previewUserId.isEmpty() ? selfId() : m_previewUserId;

    // Stays default-constructed when the space or user is unknown; the chips are then built from
    // that default set.
    ChannelPermissionSet set;
    if (space && !userId.isEmpty()) {
        const StoatMember *member
            = derived->members().find(ReadySnapshot::memberKey(m_serverId, userId));
        set = resolveChannelPermissions(
            *channel, userId, member ? std::optional<StoatMember>(*member) : std::nullopt, *space);
    }
    // The space check comes first because derived may be null; it is dereferenced only once a
    // space has been found.
    m_previewLabel = userId.isEmpty() || !space
        ? QStringLiteral("选择成员")
        : MemberChoiceModel::labelOf(*derived, m_serverId, userId);
    const auto chip = [](const QString &label, bool granted) {
        return QVariantMap { { QStringLiteral("label"), label },
                             { QStringLiteral("granted"), granted } };
    };
    m_previewChips = { chip(QStringLiteral("查看"), set.allows(20)),
                       chip(QStringLiteral("发消息"), set.allows(22)),
                       chip(QStringLiteral("管理消息"), set.canManageMessages()),
                       chip(QStringLiteral("管理频道"), set.allows(0)) };
    if (m_isVoice) {
        m_previewChips.append(chip(QStringLiteral("连接语音"), set.allows(30)));
        m_previewChips.append(chip(QStringLiteral("语音发言"), set.canSpeak()));
    }
    m_previewMembers->setChosen(userId);
    emit previewChanged();
}

void ChannelPermissionsState::setTri(const QString &targetKey, int bit, int tri)
{
    // Checked before the cast so that only declared enum values reach the model; -1 or 3 is
    // ignored.
    if (tri < 0 || tri > int(OverrideDraft::Tri::deny))
        return;
    m_targets->set(targetKey, bit, OverrideDraft::Tri(tri));
}

void ChannelPermissionsState::choosePreview(const QString &userId)
{
    m_previewUserId = userId;
    refreshPreview();
}

void ChannelPermissionsState::save()
{
    if (!m_saving)
        fireAndForget(saveTask(), QStringLiteral("[admin] "));
}

// Public, so it repeats the saving check made in save(). The flag is raised before the first
// suspension, which makes a second call during the request return at once.
QCoro::Task<void> ChannelPermissionsState::saveTask()
{
    if (!m_session || m_saving || !m_found)
        co_return;
    // Either object can be destroyed while the coroutine is suspended, so both are held through
    // QPointers that become null instead of dangling.
    QPointer<ChannelPermissionsState> self(this);
    QPointer<AppState> session = m_session;
    setSaving(true);

    std::optional<StoatPermissionOverride> defaultOverride;
    if (const std::optional<OverrideDraft> draft = m_targets->draft(QStringLiteral("default")))
        defaultOverride = draft->toOverride();
    // Only the roles the user may edit; the others stay as the server has them.
    OrderedMap<std::optional<StoatPermissionOverride>> roleOverrides;
    const DerivedState *derived = session->derived();
    if (const StoatServer *space = derived->servers().find(m_serverId)) {
        const StoatMember *member
            = derived->members().find(ReadySnapshot::memberKey(m_serverId, selfId()));
        // The editable roles are worked out afresh from the current snapshot. A role without a
        // draft is still inserted, with an empty value.
        for (const StoatRole &role : editableRoles(
                 *space, selfId(), member ? std::optional<StoatMember>(*member) : std::nullopt)) {
            const std::optional<OverrideDraft> draft = m_targets->draft(role.id());
            roleOverrides.insert(role.id(),
                                 draft ? std::optional(draft->toOverride()) : std::nullopt);
        }
    }
    bool done = true;
    try {
        co_await session->stoatClient()->editChannelPermissionOverrides(
            m_channelId, std::move(defaultOverride), std::move(roleOverrides));
        // The session may have gone during the request; the reload is then skipped and the save
        // still counts as done.
        if (session)
            co_await session->auth()->refreshReady();
    } catch (...) {
        // Recorded in a flag so that success and failure both pass the self check below before any
        // member is touched.
        done = false;
    }
    if (!self)
        co_return;
    if (done) {
        emit saved();
        co_return;
    }
    setSaving(false);
    emit notice(QStringLiteral("保存失败，请重试"));
}

void ChannelPermissionsState::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace zuvo
