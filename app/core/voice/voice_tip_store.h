#pragma once

#include "core/storage/platform_secure_store.h"

#include <memory>

namespace zuvo {

// The platform's secure store that keeps pending tip orders, apart from
// SafeStorage: an order must never reach a plain fallback file. A
// development build started with ZUVO_FAKE_VOICE=1 keeps them in memory
// for the demo voice rooms, which need no keychain on the machine.
std::shared_ptr<PlatformSecureStore> platformVoiceTipStore();

} // namespace zuvo
