#pragma once

#include <boost/json/object.hpp>

namespace zuvo::testing {

// `base` with a partial update applied the way the chat server applies one:
// a null value removes its key, any other value replaces it.
inline boost::json::object withPatch(boost::json::object base, const boost::json::object &patch)
{
    for (const auto &entry : patch) {
        if (entry.value().is_null())
            base.erase(entry.key());
        else
            base[entry.key()] = entry.value();
    }
    return base;
}

} // namespace zuvo::testing
