#pragma once

#include "core/permissions/permission_bits.h"

#include <boost/json/value.hpp>
#include <optional>

namespace zuvo {

// An allow and deny pair of permission bits: a channel's default permissions
// or one role's override in a channel.
class StoatPermissionOverride
{
public:
    StoatPermissionOverride() = default;
    StoatPermissionOverride(PermissionBits allow, PermissionBits deny)
        : m_allow(std::move(allow)), m_deny(std::move(deny))
    { }

    // None when the value is not an object or neither "a" nor "d" holds a
    // permission value; a missing side is 0.
    static std::optional<StoatPermissionOverride> fromJson(const boost::json::value &json);

    const PermissionBits &allow() const { return m_allow; }
    const PermissionBits &deny() const { return m_deny; }

    // (bits AND NOT deny) OR allow.
    PermissionBits applyTo(const PermissionBits &bits) const;

private:
    PermissionBits m_allow;
    PermissionBits m_deny;
};

} // namespace zuvo
