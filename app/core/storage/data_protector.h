#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

namespace zuvo {

// The operating system's per-user data protection: bytes protected by one
// user on one machine unprotect only for that user there.
class DataProtector
{
public:
    virtual ~DataProtector() = default;

    virtual std::optional<QByteArray> protect(const QByteArray &plain) const = 0;
    // Absent when the bytes are not protected data of this user.
    virtual std::optional<QByteArray> unprotect(const QByteArray &data) const = 0;

    // The protection of this operating system, or null where it has none.
    static std::shared_ptr<const DataProtector> platform();
};

} // namespace zuvo
