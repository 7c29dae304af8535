#pragma once

#include <QString>
#include <exception>

namespace zuvo {

// Raised instead of the HTTP client's error when an extension operation is
// answered with 404 or 501: the service does not offer it yet.
class ApiNotOpenException : public std::exception
{
public:
    QString message() const { return QStringLiteral("该功能服务即将开放，敬请期待"); }
    const char *what() const noexcept override { return "该功能服务即将开放，敬请期待"; }
};

} // namespace zuvo
