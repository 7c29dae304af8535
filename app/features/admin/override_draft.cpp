/*
 * Keeps one override as an allow mask and a deny mask, which state() folds into a single three-way
 * value.
 */
#include "features/admin/override_draft.h"

namespace zuvo {

OverrideDraft OverrideDraft::from(const std::optional<StoatPermissionOverride> &saved)
{
    OverrideDraft draft;
    if (saved) {
        draft.m_allow = saved->allow();
        draft.m_deny = saved->deny();
    }
    return draft;
}

OverrideDraft::Tri OverrideDraft::state(int bit) const
{
    if (isAllow(bit))
        return Tri::allow;
    return isDeny(bit) ? Tri::deny : Tri::inherit;
}

void OverrideDraft::set(int bit, Tri tri)
{
    // Clearing both halves first means an edited bit is never in both; inherit just leaves it
    // clear.
    const PermissionBits mask = ~PermissionBits::bit(bit);
    m_allow &= mask;
    m_deny &= mask;
    if (tri == Tri::allow)
        m_allow |= PermissionBits::bit(bit);
    else if (tri == Tri::deny)
        m_deny |= PermissionBits::bit(bit);
}

QString OverrideDraft::summary(const QList<int> &bits) const
{
    int allowed = 0;
    int denied = 0;
    for (int bit : bits) {
        if (isAllow(bit))
            ++allowed;
        if (isDeny(bit))
            ++denied;
    }
    // A bit saved in both halves counts twice: with 20 in both and 22 allowed, the result is "允许 2
    // · 拒绝 1".
    if (allowed == 0 && denied == 0)
        return QStringLiteral("全部继承");
    return QStringLiteral("允许 %1 · 拒绝 %2").arg(allowed).arg(denied);
}

} // namespace zuvo
