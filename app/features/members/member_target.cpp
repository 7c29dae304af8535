/*
 * Copies what the moderation sheet needs about one member out of the derived state and turns it
 * into text. take() looks up the records, asks a MemberGate what the acting user may do and judges
 * the timeout at the given time. The text methods read only these copies, so later state changes
 * do not reach them.
 */
#include "features/members/member_target.h"

#include "state/derived/derived_state.h"

namespace zuvo {

// An end at 16:30 UTC reads 00:30 of the next day in a UTC+8 zone.
QString formatTimeout(const QDateTime &end)
{
    return end.toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
}

std::optional<MemberTarget> MemberTarget::take(DerivedState &derived, const QString &serverId,
                                               const QString &userId, const QDateTime &now)
{
    const StoatServer *space = derived.servers().find(serverId);
    const StoatUser *user = derived.allUsers().find(userId);
    if (!space || !user)
        return std::nullopt;
    // Either member entry may be missing; the gate then gets nullopt in its place.
    const auto memberOf = [&](const QString &id) -> std::optional<StoatMember> {
        const StoatMember *member = derived.members().find(ReadySnapshot::memberKey(serverId, id));
        return member ? std::optional(*member) : std::nullopt;
    };
    const QString selfId = derived.selfId().value_or(QString());
    const MemberGate gate(*space, selfId, memberOf(selfId), derived.serverPermissions(serverId));

    MemberTarget target;
    target.m_space = *space;
    target.m_user = *user;
    target.m_member = memberOf(userId);
    target.m_actions = gate.actionsOn(target.m_member);
    target.m_actorIsOwner = gate.actorIsOwner();
    target.m_actorRank = gate.actorRank();
    target.m_timedOut = target.m_member && target.m_member->isTimedOut(now);
    return target;
}

QString MemberTarget::name() const
{
    return m_member && m_member->nickname() ? *m_member->nickname() : m_user.username();
}

QString MemberTarget::nickname() const
{
    return m_member ? m_member->nickname().value_or(QString()) : QString();
}

QString MemberTarget::roleNames() const
{
    if (!m_member)
        return {};
    QStringList names;
    for (const QString &roleId : m_member->roles()) {
        if (const StoatRole *role = m_space.roles().find(roleId))
            names.append(role->name());
    }
    return names.join(QStringLiteral("、"));
}

QString MemberTarget::timeoutText() const
{
    // m_timedOut is set only with m_member present. Reading the end time also relies on
    // isTimedOut() being false when there is none.
    if (m_timedOut)
        return QStringLiteral("禁言至 ") + formatTimeout(*m_member->timeout());
    return QStringLiteral("临时限制该成员发送消息");
}

} // namespace zuvo
