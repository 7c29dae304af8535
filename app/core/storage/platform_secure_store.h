#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zuvo {

// Raised by a platform store that cannot answer.
class PlatformStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform's per-user store of short texts by key. A missing key is an
// absent value, not a failure; a store that cannot answer throws.
class PlatformSecureStore
{
public:
    virtual ~PlatformSecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // An absent value removes the key.
    virtual QCoro::Task<void> write(QString key, std::optional<QString> value) = 0;
};

} // namespace zuvo
