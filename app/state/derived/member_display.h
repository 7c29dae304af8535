#pragma once

#include "state/derived/derived_maps.h"

#include <QColor>
#include <QString>
#include <optional>

namespace zuvo {

// The name shown for a user in a space: the member's nickname when the
// member has one (an empty one included), else the user's name, else the
// user id.
QString memberDisplayName(const MemberMap &members, const UserMap &users,
                          const std::optional<QString> &serverId, const QString &userId);

// The colour of the member's name: the first of the member's roles, in the
// member's own order, whose colour text is "#" and six hexadecimal digits
// (more characters are ignored), opaque. None means the default colour.
std::optional<QColor> memberRoleColor(const SpaceMap &servers, const MemberMap &members,
                                      const std::optional<QString> &serverId,
                                      const QString &userId);

} // namespace zuvo
