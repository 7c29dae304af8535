/*
 * Turns a failed sign-in into one Chinese sentence for the user, chosen by error kind and, for a
 * bad response, by HTTP status, and builds the send and receive limits of a sign-in request.
 */
#include "core/api/login_resilience.h"

namespace zuvo {

namespace {

QString fallbackText()
{
    return QStringLiteral("登录未完成，请重试；若持续失败，请联系支持");
}

QString badResponseText(const HttpError &error)
{
    // A missing status becomes 0, which matches no case below and ends in the fallback text.
    const int status = error.statusCode().value_or(0);
    if (status == 401) {
        if (error.url().path().contains(QLatin1String("/auth/phone/")))
            return QStringLiteral("手机号或验证码错误，请检查后重试");
        return QStringLiteral("账号或密码错误，请检查后重试");
    }
    if (status == 429)
        return QStringLiteral("操作过于频繁，请稍后重试");
    if (status >= 500)
        return QStringLiteral("登录服务暂时不可用，请稍后重试");
    return fallbackText();
}

} // namespace

HttpOptions loginRequestOptions(const SignInTimings &timings)
{
    HttpOptions options;
    options.sendTimeout = timings.send;
    options.receiveTimeout = timings.receive;
    return options;
}

QString loginErrorMessage(const std::exception &error)
{
    const auto *httpError = dynamic_cast<const HttpError *>(&error);
    if (!httpError)
        return fallbackText();
    switch (httpError->kind()) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("连接服务器超时，请检查网络后再次点击登录，或切换网络重试");
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return QStringLiteral("服务器响应超时，请稍后重试");
    case HttpErrorKind::badCertificate:
        return QStringLiteral("无法验证服务器安全连接，请检查设备日期和时间，或联系支持");
    case HttpErrorKind::badResponse:
        return badResponseText(*httpError);
    case HttpErrorKind::cancelled:
        return QStringLiteral("登录已取消，请重试");
    case HttpErrorKind::connectionError:
        return QStringLiteral("无法连接服务器，请检查网络或切换网络后重试");
    // A sign-in answer without a token arrives as this kind; its own message is dropped for the
    // fallback text.
    case HttpErrorKind::other:
        break;
    }
    return fallbackText();
}

QString loginErrorMessage(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined behaviour, so null skips to the fallback.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        // Caught by reference, the error keeps its dynamic type, which the other overload's
        // dynamic_cast needs.
        return loginErrorMessage(caught);
    } catch (...) { }
    return fallbackText();
}

} // namespace zuvo
