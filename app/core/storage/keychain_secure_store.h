#pragma once

#include "core/storage/platform_secure_store.h"

namespace zuvo {

// The platform store through QtKeychain (Windows credential store, Secret
// Service or KWallet). Its own plain-file fallback stays off: when the
// platform store fails, SafeStorage decides what happens.
class KeychainSecureStore final : public PlatformSecureStore
{
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

private:
    QString m_service;
};

} // namespace zuvo
