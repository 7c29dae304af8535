#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace zuvo {

// The user name of a known user; none while the user is not known.
using UserNameLookup = std::function<std::optional<QString>(const QString &userId)>;

} // namespace zuvo
