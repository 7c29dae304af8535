#pragma once

#include <QString>

namespace zuvo {

// An id that makes a money request idempotent: 16 lowercase hex digits from
// 8 bytes of the system's secure random source.
QString newRequestId();

} // namespace zuvo
