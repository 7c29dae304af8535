#pragma once

#include "core/permissions/permission_bits.h"

#include <initializer_list>

namespace zuvo::testing {

// The value with exactly the given bits set.
inline PermissionBits bitsOf(std::initializer_list<int> bitNumbers)
{
    PermissionBits bits;
    for (int bit : bitNumbers)
        bits |= PermissionBits::bit(bit);
    return bits;
}

} // namespace zuvo::testing
