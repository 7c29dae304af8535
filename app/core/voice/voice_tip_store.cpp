#include "core/voice/voice_tip_store.h"

#include "core/storage/keychain_secure_store.h"
#include "core/storage/memory_secure_store.h"

namespace zuvo {

std::shared_ptr<PlatformSecureStore> platformVoiceTipStore()
{
#ifdef ZUVO_DEV_OVERRIDES
    if (qEnvironmentVariable("ZUVO_FAKE_VOICE") == u"1")
        return std::make_shared<MemorySecureStore>();
#endif
    return std::make_shared<KeychainSecureStore>(QStringLiteral("ZUVONelu.voice_tips"));
}

} // namespace zuvo
