#include "core/storage/data_protector.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
// dpapi.h uses the types and macros of windows.h.
// clang-format off
#    include <windows.h>
#    include <dpapi.h>
// clang-format on
#endif

namespace zuvo {

#ifdef Q_OS_WIN

namespace {

// DPAPI bound to the signed-in user's account (links against Crypt32).
class DpapiProtector final : public DataProtector
{
public:
    std::optional<QByteArray> protect(const QByteArray &plain) const override
    {
        return transform(plain, true);
    }

    std::optional<QByteArray> unprotect(const QByteArray &data) const override
    {
        return transform(data, false);
    }

private:
    static std::optional<QByteArray> transform(const QByteArray &input, bool protecting)
    {
        DATA_BLOB in { static_cast<DWORD>(input.size()),
                       reinterpret_cast<BYTE *>(const_cast<char *>(input.constData())) };
        DATA_BLOB out { 0, nullptr };
        const BOOL ok = protecting ? CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                      CRYPTPROTECT_UI_FORBIDDEN, &out)
                                   : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                        CRYPTPROTECT_UI_FORBIDDEN, &out);
        if (!ok)
            return std::nullopt;
        QByteArray result(reinterpret_cast<const char *>(out.pbData),
                          static_cast<qsizetype>(out.cbData));
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
        return result;
    }
};

} // namespace

std::shared_ptr<const DataProtector> DataProtector::platform()
{
    static const auto protector = std::make_shared<const DpapiProtector>();
    return protector;
}

#else

// No per-user protection comparable to DPAPI exists here: the fallback of
// SafeStorage then keeps its values in memory only.
std::shared_ptr<const DataProtector> DataProtector::platform()
{
    return nullptr;
}

#endif

} // namespace zuvo
