/*
 * Creates a space through the server's API and refreshes the session afterwards. A blank space
 * takes one request. A template first goes through the single set-up call and falls back to
 * stepByStep() only when that call is not open. Requests outside the set-up call pass through
 * runStep(), which reports progress, pauses after success and waits out rate limits. The
 * coroutines use the members across their waits, so the caller must keep the object alive until
 * they end.
 */
#include "features/create_space/space_creator.h"

#include "core/api/api_not_open_exception.h"
#include "core/api/stoat_client.h"
#include "core/async/wait_at_least.h"
#include "core/models/stoat_category.h"
#include "state/auth_controller.h"

#include <QDateTime>
#include <algorithm>
#include <exception>

namespace zuvo {

namespace {

// Gives nullopt for an absent header and for text that is no whole number, such as a date or
// "1.5", so that retrySeconds() moves on to its next source.
std::optional<qint64> decimal(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

int retrySeconds(const std::optional<HttpResponse> &response)
{
    if (!response)
        return 6;
    // "0" waits 1 second, "7" waits 7 and "40" waits 15.
    if (const std::optional<qint64> after = decimal(response->header("retry-after")))
        return int(std::clamp<qint64>(*after, 1, 15));
    // A value of 2500 is divided to 2 seconds; 1000 is not above the limit, counts as seconds and
    // is clamped to 15.
    if (std::optional<qint64> reset = decimal(response->header("x-ratelimit-reset-after"))) {
        // Above 1000 the value is in milliseconds.
        if (*reset > 1000)
            *reset /= 1000;
        return int(std::clamp<qint64>(*reset, 1, 15));
    }
    return 6;
}

SpaceCreator::SpaceCreator(StoatClient *client, AuthController *auth, Report report, Wait wait)
    : m_client(client), m_auth(auth), m_report(std::move(report)), m_wait(std::move(wait))
{ }

QCoro::Task<void> SpaceCreator::systemWait(std::chrono::milliseconds duration)
{
    co_await waitAtLeast(duration);
}

// Runs one request, calling action anew for each try because a task yields its result only once.
// With maxRetries at 3, the first three 429 answers each lead to a wait and another try, and the
// fourth is thrown to the caller, as is any other error at once. Success ends the loop after the
// pause.
template<typename T>
QCoro::Task<T> SpaceCreator::runStep(QString label, std::function<QCoro::Task<T>()> action)
{
    m_report(label);
    for (int retries = 0;; ++retries) {
        // Carries the answer out of the catch block, since C++ forbids co_await inside a handler.
        std::optional<HttpResponse> limited;
        try {
            // A void result cannot be stored in a variable, so this case needs a branch of its
            // own.
            if constexpr (std::is_void_v<T>) {
                QCoro::Task<void> running = action();
                co_await std::move(running);
                QCoro::Task<void> pause = m_wait(stepPause);
                co_await std::move(pause);
                co_return;
            } else {
                QCoro::Task<T> running = action();
                T result = co_await std::move(running);
                QCoro::Task<void> pause = m_wait(stepPause);
                co_await std::move(pause);
                co_return result;
            }
        } catch (const HttpError &error) {
            if (!error.response() || error.statusCode() != 429 || retries >= maxRetries)
                throw;
            limited = error.response();
        }
        const int seconds = retrySeconds(limited);
        m_report(QStringLiteral("操作太快被限流，%1 秒后自动重试…").arg(seconds));
        QCoro::Task<void> wait = m_wait(std::chrono::seconds(seconds));
        co_await std::move(wait);
    }
}

QCoro::Task<void> SpaceCreator::refresh()
{
    if (m_auth)
        co_await m_auth->refreshReady();
}

QCoro::Task<void> SpaceCreator::createBlank(QString name)
{
    QPointer<StoatClient> client = m_client;
    // Steps are named before they are awaited: GCC 12 mishandles
    // temporaries inside a co_await expression.
    std::function<QCoro::Task<CreatedSpace>()> create = [client, name]() {
        return client->createServer(name);
    };
    // An error leaves from here, so the refresh follows only a space that was made.
    co_await runStep<CreatedSpace>(QStringLiteral("正在创建空间…"), std::move(create));
    co_await refresh();
}

QCoro::Task<void> SpaceCreator::createFromTemplate(SpaceTemplate tpl, QString name)
{
    m_report(QStringLiteral("正在创建空间…"));
    // The set-up call gets channel names with their kind and role names with their colour;
    // descriptions and icons are left out.
    QList<SpaceTemplateChannel> channels;
    for (const TplChannel &channel : std::as_const(tpl.channels))
        channels.append({ channel.name, channel.voice });
    QList<SpaceTemplateRole> roles;
    for (const TplRole &role : std::as_const(tpl.roles))
        roles.append({ role.name, role.colour });
    bool offered = true;
    try {
        QCoro::Task<QString> setup = m_client->setupServerFromTemplate(name, channels, roles);
        co_await std::move(setup);
    } catch (const ApiNotOpenException &) {
        // Only this exception opens the step-by-step way. Other errors go to the caller, so a
        // set-up that failed midway is not followed by a second space. The flag is needed because
        // the fallback cannot be awaited in the handler.
        offered = false;
    }
    if (offered) {
        co_await refresh();
        co_return;
    }
    co_await stepByStep(std::move(tpl), std::move(name));
}

// Makes the space, its channels, the categories and the roles, one request at a time. For the
// first template, with a default channel to delete, that is 1 + 6 + 1 + 1 + 6 = 15 steps, and
// their pauses of 1.6 seconds alone add up to 24 seconds.
QCoro::Task<void> SpaceCreator::stepByStep(SpaceTemplate tpl, QString name)
{
    QPointer<StoatClient> client = m_client;
    std::function<QCoro::Task<CreatedSpace>()> create = [client, name]() {
        return client->createServer(name);
    };
    // Stands outside the try block: if this fails there is no space yet, and nothing to refresh.
    CreatedSpace created
        = co_await runStep<CreatedSpace>(QStringLiteral("正在创建空间…"), std::move(create));
    QString spaceId = created.serverId;

    std::exception_ptr failure;
    try {
        // The ids are gathered by kind while the channels are made, because the categories below
        // refer to channels by id.
        QStringList textIds;
        QStringList voiceIds;
        for (qsizetype i = 0; i < tpl.channels.size(); ++i) {
            const TplChannel channel = tpl.channels.at(i);
            QString label
                = QStringLiteral("正在创建%1频道「%2」…")
                      .arg(channel.voice ? QStringLiteral("语音") : QStringLiteral("文字"),
                           channel.name);
            std::function<QCoro::Task<QString>()> step = [client, spaceId, channel]() {
                return client->createChannel(spaceId, channel.name, channel.voice);
            };
            QString id = co_await runStep<QString>(std::move(label), std::move(step));
            (channel.voice ? voiceIds : textIds).append(id);
        }
        // Deleted only after the template's channels exist, so a failure among those leaves the
        // default channel in place.
        if (created.firstChannelId) {
            std::function<QCoro::Task<void>()> step = [client, id = *created.firstChannelId]() {
                return client->deleteChannel(id);
            };
            co_await runStep<void>(QStringLiteral("正在清理默认频道…"), std::move(step));
        }
        // One base for the creation's categories; they differ in the last letter.
        const QString base = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toLower();
        QList<StoatCategory> categories;
        if (!textIds.isEmpty())
            categories.append(StoatCategory({ base + u't', QStringLiteral("文字频道"), textIds }));
        if (!voiceIds.isEmpty())
            categories.append(StoatCategory({ base + u'v', QStringLiteral("语音频道"), voiceIds }));
        // Both groups go out in one request; a kind without channels gets no category, and without
        // any channels the request is dropped.
        if (!categories.isEmpty()) {
            std::function<QCoro::Task<void>()> step = [client, spaceId, categories]() {
                return client->editServerCategories(spaceId, categories);
            };
            co_await runStep<void>(QStringLiteral("正在设置频道分组…"), std::move(step));
        }
        for (qsizetype i = 0; i < tpl.roles.size(); ++i) {
            const TplRole role = tpl.roles.at(i);
            std::function<QCoro::Task<StoatRole>()> make = [client, spaceId, role]() {
                return client->createRole(spaceId, role.name);
            };
            // A role takes two requests: creation accepts the name and returns the id, which the
            // colour change then needs.
            StoatRole made = co_await runStep<StoatRole>(
                QStringLiteral("正在创建角色「%1」…").arg(role.name), std::move(make));
            std::function<QCoro::Task<StoatRole>()> colour
                = [client, spaceId, id = made.id(), role]() {
                      return client->editRole(spaceId, id, RoleChanges { .colour = role.colour });
                  };
            co_await runStep<StoatRole>(QStringLiteral("正在设置角色「%1」颜色…").arg(role.name),
                                        std::move(colour));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // What was made so far shows either way; nothing is rolled back.
    co_await refresh();
    // Rethrown after the refresh, so the caller still learns that the creation is incomplete.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zuvo
