/*
 * Keeps one share facility for the whole process in a function-local static, created as a
 * DesktopSystemShare on first use and replaceable through setPlatform.
 */
#include "features/share/system_share.h"

#include "features/share/desktop_system_share.h"

namespace zuvo {

namespace {
std::shared_ptr<SystemShare> &current()
{
    static std::shared_ptr<SystemShare> share = std::make_shared<DesktopSystemShare>();
    return share;
}
} // namespace

std::shared_ptr<SystemShare> SystemShare::platform()
{
    return current();
}

void SystemShare::setPlatform(std::shared_ptr<SystemShare> share)
{
    current() = std::move(share);
}

} // namespace zuvo
