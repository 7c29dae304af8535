/*
 * Finishes without suspending, so an awaiting caller gets the constant at once.
 */
#include "core/app_version.h"

namespace zuvo {

QCoro::Task<QString> appVersion()
{
    co_return QString(appVersionText);
}

} // namespace zuvo
