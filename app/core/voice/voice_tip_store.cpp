/*
 * Chooses the store for pending tip orders: a new memory store on each call when ZUVO_FAKE_VOICE
 * is exactly "1", the keychain otherwise.
 */
#include "core/voice/voice_tip_store.h"

#include "config/developer_overrides.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/memory_secure_store.h"

namespace zuvo {

std::shared_ptr<PlatformSecureStore> platformVoiceTipStore()
{
    if (developer_overrides::value("ZUVO_FAKE_VOICE") == u"1")
        return std::make_shared<MemorySecureStore>();
    return std::make_shared<KeychainSecureStore>(QStringLiteral("ZUVONelu.voice_tips"));
}

} // namespace zuvo
