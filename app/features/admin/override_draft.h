#pragma once

#include "core/models/stoat_permission_override.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

// The editable override of one target of the channel editor.
class OverrideDraft
{
public:
    // The three states of one permission; the order is the segments'.
    enum class Tri { inherit, allow, deny };

    OverrideDraft() = default;
    // A missing override gives 0 in both halves.
    static OverrideDraft from(const std::optional<StoatPermissionOverride> &saved);

    bool isAllow(int bit) const { return m_allow.testBit(bit); }
    bool isDeny(int bit) const { return m_deny.testBit(bit); }
    // Allow wins when saved data set both.
    Tri state(int bit) const;
    // Clears the bit in both halves, then sets it in the chosen one.
    void set(int bit, Tri tri);

    // "全部继承", or "允许 a · 拒绝 d" counted over the given bits only.
    QString summary(const QList<int> &bits) const;

    StoatPermissionOverride toOverride() const { return { m_allow, m_deny }; }

private:
    PermissionBits m_allow;
    PermissionBits m_deny;
};

} // namespace zuvo
