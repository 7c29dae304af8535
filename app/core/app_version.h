#pragma once

#include <QCoro/QCoroTask>
#include <QLatin1String>
#include <QString>

namespace zuvo {

// The version of this build, compared with the minimum version the server
// asks for and shown in the settings.
inline constexpr QLatin1String appVersionText("1.1.18");

// The same, delivered asynchronously like the platform query it stands for.
QCoro::Task<QString> appVersion();

} // namespace zuvo
