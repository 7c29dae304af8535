#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

namespace zuvo {

// Raised by a platform store that cannot answer, with the platform's error
// code (0 when it has none).
class PlatformStoreError : public std::runtime_error
{
public:
    explicit PlatformStoreError(const std::string &what, int code = 0)
        : std::runtime_error(what), m_code(code)
    { }

    int code() const { return m_code; }

private:
    int m_code;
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
