/*
 * Replaces the network side of the sign-in page with lists a test can read and answer.
 * operations() builds callbacks that share one script: a call that needs an answer appends a new
 * OneShot to its list and returns a task suspended on it, while the host and configuration
 * callbacks return at once. Calls and answers are matched by index, and the newest is at last().
 * The page must have made a call before the test may take last() of that list.
 */
#pragma once

#include "config/instance_config.h"
#include "core/async/one_shot.h"
#include "features/auth/login_page_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <memory>
#include <optional>

namespace zuvo::testing {

// Sign-in operations whose answers a test gives by hand: each call records
// what it was asked and waits on a OneShot the test resolves or rejects.
class ScriptedLogin
{
public:
    struct SignIn
    {
        QString kind; // "qr", "phone", "password"
        QString host;
        QString first; // phone or account; the session's text for "qr"
        QString second;
    };

    QString host = QStringLiteral("chat.example.cn");
    QList<OneShot<QrTicket>> tickets;
    QList<OneShot<boost::json::object>> statuses;
    // Entry i is the ticket that statuses[i] was asked about.
    QStringList statusTickets;
    QList<OneShot<std::optional<QString>>> smsSends;
    QStringList smsPhones;
    // Shared by the three ways of signing in; signInCalls at the same index tells which way it was
    // and with what values.
    QList<OneShot<bool>> signIns;
    QList<SignIn> signInCalls;
    QList<InstanceConfig> configs;

    // The lambdas hold the shared_ptr, so the script lives as long as the operations do, even
    // after the test drops its own handle.
    static LoginOperations operations(std::shared_ptr<ScriptedLogin> script)
    {
        LoginOperations ops;
        // Read at call time, so a host changed later in a test is seen by the next call.
        ops.currentHost = [script] {
            return script->host;
        };
        ops.setInstanceConfig = [script](const InstanceConfig &config) {
            script->configs.append(config);
        };
        ops.createQrTicket = [script] {
            script->tickets.append(OneShot<QrTicket>());
            return wait(script->tickets.last());
        };
        ops.fetchQrStatus = [script](QString ticket) {
            script->statusTickets.append(ticket);
            script->statuses.append(OneShot<boost::json::object>());
            return wait(script->statuses.last());
        };
        ops.loginByQrSession = [script](QString host, boost::json::object session) {
            script->signInCalls.append(
                SignIn { QStringLiteral("qr"),
                         host,
                         QString::fromStdString(boost::json::serialize(session)),
                         {} });
            script->signIns.append(OneShot<bool>());
            return wait(script->signIns.last());
        };
        ops.loginByPhone = [script](QString host, QString phone, QString code) {
            script->signInCalls.append(SignIn { QStringLiteral("phone"), host, phone, code });
            script->signIns.append(OneShot<bool>());
            return wait(script->signIns.last());
        };
        ops.login = [script](QString host, QString account, QString password) {
            script->signInCalls.append(
                SignIn { QStringLiteral("password"), host, account, password });
            script->signIns.append(OneShot<bool>());
            return wait(script->signIns.last());
        };
        ops.sendSmsCode = [script](QString phone) {
            script->smsPhones.append(phone);
            script->smsSends.append(OneShot<std::optional<QString>>());
            return wait(script->smsSends.last());
        };
        return ops;
    }

private:
    // The OneShot is taken by value because the lists grow: a reference from last() could dangle
    // after the next append, while the coroutine's own copy lasts until it resumes. The copy must
    // share its state with the entry in the list, since that entry is the one a test resolves.
    template<typename T> static QCoro::Task<T> wait(OneShot<T> shot) { co_return co_await shot; }
};

} // namespace zuvo::testing
