#pragma once

#include "core/api/http_error.h"
#include "features/create_space/space_templates.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <chrono>
#include <functional>

namespace zuvo {

class AuthController;
class StoatClient;

// The whole wait before retrying a rate-limited step, in seconds: a decimal
// "retry-after" clamped to 1…15; else a decimal "x-ratelimit-reset-after"
// (milliseconds above 1000) clamped the same way; else 6.
int retrySeconds(const std::optional<HttpResponse> &response);

// Creates spaces: blank, or from a template through the one-call set-up and,
// where that call is not offered (404/501), step by step with a pause after
// each step and waits when rate limited. It holds only what the steps need,
// so a creation goes on when the view that started it closes.
class SpaceCreator
{
public:
    using Report = std::function<void(const QString &progress)>;
    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    // The pause after every successful step.
    static constexpr std::chrono::milliseconds stepPause { 1600 };
    // Rate-limited answers a step may get before it fails.
    static constexpr int maxRetries = 3;

    SpaceCreator(StoatClient *client, AuthController *auth, Report report, Wait wait = systemWait);

    QCoro::Task<void> createBlank(QString name);
    QCoro::Task<void> createFromTemplate(SpaceTemplate tpl, QString name);

    // Waits on the UI event loop.
    static QCoro::Task<void> systemWait(std::chrono::milliseconds duration);

private:
    template<typename T>
    QCoro::Task<T> runStep(QString label, std::function<QCoro::Task<T>()> action);
    QCoro::Task<void> stepByStep(SpaceTemplate tpl, QString name);
    QCoro::Task<void> refresh();

    QPointer<StoatClient> m_client;
    QPointer<AuthController> m_auth;
    Report m_report;
    Wait m_wait;
};

} // namespace zuvo
