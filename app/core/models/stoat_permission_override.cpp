/*
 * Reads an allow and deny pair from JSON and applies such a pair to permission bits.
 */
#include "core/models/stoat_permission_override.h"

#include "core/models/json_reader.h"

namespace zuvo {

std::optional<StoatPermissionOverride>
StoatPermissionOverride::fromJson(const boost::json::value &json)
{
    if (!json.is_object())
        return std::nullopt;
    // A missing key and an unreadable value look alike here: both give none.
    const auto side = [&json](std::string_view key) -> std::optional<PermissionBits> {
        const boost::json::value *value = json::field(json.get_object(), key);
        return value ? parsePermissionBits(*value) : std::nullopt;
    };
    std::optional<PermissionBits> allow = side("a");
    std::optional<PermissionBits> deny = side("d");
    if (!allow && !deny)
        return std::nullopt;
    return StoatPermissionOverride(allow.value_or(PermissionBits()),
                                   deny.value_or(PermissionBits()));
}

PermissionBits StoatPermissionOverride::applyTo(const PermissionBits &bits) const
{
    // Deny is cleared first, so a bit in both sides ends up set: bits 0110 with deny 0010 and
    // allow 0011 become 0100, then 0111.
    return (bits & ~m_deny) | m_allow;
}

} // namespace zuvo
