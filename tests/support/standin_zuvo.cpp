/*
 * Registers canned HTTP answers under "/zuvo" on a test server and lets a test steer them through
 * a handle. The constructor does all the registration; a request then passes an optional
 * session-header check, has its fields read by the small JSON helpers, reads or changes the shared
 * State, and gets a JSON reply. The setters and getters work on that same State, so a value set
 * between two requests shows in the next answer, and what clients sent can be read back. QR
 * tickets, connected requests and face-to-face sessions carry state from one request to the next,
 * while routes such as account deletion or the push calls only acknowledge.
 */
#include "standin_zuvo.h"

#include "standin_api_core.h"

#include <QDateTime>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Reads a string member without throwing: a body that is no object, a missing key and a value of
// another type all give an empty string. Handlers can therefore cover all these cases with one
// isEmpty() test. A code sent as the number 123456 instead of the string "123456" reads as empty.
QString textIn(const json::value &body, const char *key)
{
    const json::object *object = body.if_object();
    const json::value *value = object ? object->if_contains(key) : nullptr;
    if (!value || !value->is_string())
        return {};
    return QString::fromStdString(std::string(value->get_string()));
}

// Only a JSON true counts; a missing key, the string "true" or the number 1 all read as false.
bool flagIn(const json::value &body, const char *key)
{
    const json::object *object = body.if_object();
    const json::value *value = object ? object->if_contains(key) : nullptr;
    return value && value->is_bool() && value->get_bool();
}

bool hasSession(const StandinRequest &request)
{
    return !request.header("x-session-token").isEmpty();
}

StandinReply unauthorized()
{
    return StandinReply::error(401, "Unauthorized");
}

// Puts the message under "detail" with the given status. The session check answers through
// StandinReply::error instead.
StandinReply refused(int status, const char *detail)
{
    return StandinReply::json({ { "detail", detail } }, status);
}

} // namespace

// Owned jointly by the handle and the handlers that captured it, and freed when the last of them
// goes.
struct StandinZuvo::State
{
    QString smsCode = QStringLiteral("123456");
    QStringList codesSentTo;
    // The demo account, so that the development server signs in the same
    // user whichever way one signs in.
    json::object session { { "_id", "session-phone-" + utf8(demoAccount().userId) },
                           { "user_id", utf8(demoAccount().userId) },
                           { "token", utf8(demoAccount().token) },
                           { "name", "zuvo-app" } };
    // Keeps the creation order, which the hash below does not, and its length numbers the next
    // ticket.
    QStringList ticketOrder;
    QHash<QString, QString> tickets; // ticket -> status
    QHash<QString, std::pair<QString, bool>> connectedRequests;
    // An id found here is spent: the decision route refuses it from then on.
    QHash<QString, Decision> decisions;
    QList<json::object> reports;
    QHash<qint64, QString> peers;
    // A json::value rather than an object, because "no session" must be kept, and sent to the
    // client, as JSON null.
    json::value f2fSession; // null: none
    int tokens = 0;
    int spaces = 0;
    QString minVersion = QStringLiteral("1.0.0");
    QHash<QString, json::object> contacts;
};

QString StandinZuvo::agoraAppId()
{
    return QStringLiteral("0123456789abcdef0123456789abcdef");
}

StandinZuvo::StandinZuvo(StandinServer &server) : d(std::make_shared<State>())
{
    // Handlers capture this pointer and not `this`, which would dangle once the handle is
    // destroyed.
    const std::shared_ptr<State> state = d;
    // Adds the common prefix, so "/version/check" is served as "/zuvo/version/check". It holds the
    // server by reference and is used only while the constructor runs; no handler may capture it.
    const auto route = [&server](const char *method, const char *path,
                                 StandinServer::Handler handler) {
        server.route(method, QLatin1String("/zuvo") + QLatin1String(path), std::move(handler));
    };
    // Routes that need the session header.
    const auto sessionRoute
        = [&route](const char *method, const char *path, StandinServer::Handler handler) {
              // The check runs before the wrapped handler, so a request answered with 401 leaves
              // State untouched. The handler is moved into the wrapper because the wrapper
              // outlives this call.
              route(method, path, [handler = std::move(handler)](const StandinRequest &request) {
                  return hasSession(request) ? handler(request) : unauthorized();
              });
          };

    // Sign-in by phone number and SMS code.
    route("POST", "/auth/phone/send-code", [state](const StandinRequest &request) {
        const QString phone = textIn(request.json, "phone");
        if (phone.isEmpty())
            return refused(422, "请输入手机号");
        // Recorded only after the empty check; asking twice for one number lists it twice.
        state->codesSentTo.append(phone);
        return StandinReply::json(json::object {});
    });
    route("POST", "/auth/phone/login", [state](const StandinRequest &request) {
        // The code is compared with the one shared code and not with the numbers recorded above,
        // so a test may sign in without asking for a code first. Success does not use the code up.
        if (textIn(request.json, "phone").isEmpty()
            || textIn(request.json, "code") != state->smsCode)
            return refused(401, "手机号或验证码错误");
        return StandinReply::json(state->session);
    });

    // QR sign-in of the desktop.
    route("POST", "/auth/qr/create", [state](const StandinRequest &) {
        // Tickets are never removed from the list, so the numbers do not repeat: the first is
        // "qr-ticket-1", the third "qr-ticket-3".
        const QString ticket = QStringLiteral("qr-ticket-%1").arg(state->ticketOrder.size() + 1);
        state->ticketOrder.append(ticket);
        state->tickets.insert(ticket, QStringLiteral("pending"));
        return StandinReply::json({ { "ticket", utf8(ticket) }, { "expires_in", 300 } });
    });
    route("GET", "/auth/qr/status", [state](const StandinRequest &request) {
        const QString ticket
            = request.query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
        // An unknown or missing ticket is reported as "expired" with a normal reply, not as an
        // error.
        const QString status = state->tickets.value(ticket, QStringLiteral("expired"));
        json::object answer { { "status", utf8(status) } };
        // The session is read at the time of the poll, so one set after the ticket was created is
        // still the one returned. Polling a confirmed ticket again gives the session again.
        if (status == QLatin1String("confirmed"))
            answer["session"] = state->session;
        return StandinReply::json(answer);
    });

    // Another application's sign-in, approved by the signed-in user.
    sessionRoute("GET", "/auth/connected/requests/:id", [state](const StandinRequest &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!state->connectedRequests.contains(id))
            return refused(410, "登录请求已失效");
        const auto &[appName, requestPhone] = state->connectedRequests.value(id);
        return StandinReply::json(
            { { "app_name", utf8(appName) }, { "request_phone", requestPhone } });
    });
    sessionRoute(
        "POST", "/auth/connected/requests/:id/decision", [state](const StandinRequest &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            // One decision per request: a second one gets 410 and the first stays recorded. The
            // route that shows a request checks only that it exists, so it still answers after the
            // decision.
            if (!state->connectedRequests.contains(id) || state->decisions.contains(id))
                return refused(410, "登录请求已失效");
            const Decision decision { flagIn(request.json, "approved"),
                                      flagIn(request.json, "share_phone") };
            state->decisions.insert(id, decision);
            // The redirect carries only the id and the outcome, ending for instance in
            // "request_id=r1&approved=1". The phone-sharing choice can be seen only through
            // decisions().
            const std::string redirect = std::string("zuvodemo://auth/callback?request_id=")
                + utf8(id) + (decision.approved ? "&approved=1" : "&approved=0");
            return StandinReply::json({ { "redirect_uri", redirect } });
        });

    // Account.
    sessionRoute("POST", "/auth/account/delete",
                 [](const StandinRequest &) { return StandinReply::json(json::object {}); });
    // Registered without the header check because this route takes its token from the body, as
    // "session_token"; a missing one gives the same 401.
    route("POST", "/auth/profile/username", [](const StandinRequest &request) {
        if (textIn(request.json, "session_token").isEmpty())
            return unauthorized();
        if (textIn(request.json, "username").trimmed().isEmpty())
            return refused(422, "用户名不能为空");
        return StandinReply::json(json::object {});
    });

    // Real-name verification: a name and an 18-character identity number.
    sessionRoute("POST", "/kyc/verify", [](const StandinRequest &request) {
        // A name of blanks alone is refused. The number is checked for length only and is not
        // trimmed, so 17 characters, or 18 plus a blank, give 422.
        if (textIn(request.json, "name").trimmed().isEmpty()
            || textIn(request.json, "id_number").size() != 18) {
            return refused(422, "身份信息校验未通过");
        }
        return StandinReply::json({ { "verified", true } });
    });

    // Blocking and reports.
    sessionRoute("PUT", "/safety/users/:id/block", [](const StandinRequest &request) {
        const std::string id = utf8(request.params.value(QStringLiteral("id")));
        return StandinReply::json(
            { { "_id", id }, { "username", "user-" + id }, { "relationship", "Blocked" } });
    });
    sessionRoute("POST", "/safety/report", [state](const StandinRequest &request) {
        if (textIn(request.json, "reason").isEmpty())
            return refused(422, "请选择举报原因");
        json::object report
            = request.json.is_object() ? request.json.get_object() : json::object {};
        state->reports.append(report);
        return StandinReply::json({ { "id", "report-" + std::to_string(state->reports.size()) } });
    });
    sessionRoute("GET", "/safety/reports/mine", [state](const StandinRequest &request) {
        // Missing or malformed numbers parse as 0, so the offset falls back to 0 and the limit to
        // 1; negative values end up at the same bounds.
        const int offset = qMax(
            0, request.query.queryItemValue(QStringLiteral("offset"), QUrl::FullyDecoded).toInt());
        const int limit = qMax(
            1, request.query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt());
        json::array items;
        const qsizetype count = state->reports.size();
        // Walks backwards from the newest report, skipping `offset` of them. With 5 reports,
        // offset 1 and limit 2 it takes indexes 3 and 2, and more remain since 1 + 2 < 5; offset 3
        // then takes 1 and 0 and ends the list. An offset past the end starts below zero and
        // yields no items.
        for (qsizetype i = count - 1 - offset; i >= 0 && qsizetype(items.size()) < limit; --i) {
            // Works on a copy, so the fields added here do not appear in what reports() returns.
            json::object item = state->reports.at(i);
            item["status"] = "Pending";
            item["result"] = nullptr;
            item["automatic"] = false;
            item["submitted_at"] = QDateTime::currentSecsSinceEpoch();
            items.push_back(std::move(item));
        }
        // Must be computed before the reply below moves `items` away.
        const bool hasMore = offset + qsizetype(items.size()) < count;
        return StandinReply::json({ { "items", std::move(items) }, { "has_more", hasMore } });
    });

    // Push bookkeeping.
    sessionRoute("POST", "/push/notify",
                 [](const StandinRequest &) { return StandinReply::json(json::object {}); });
    sessionRoute("POST", "/push/heartbeat",
                 [](const StandinRequest &) { return StandinReply::json(json::object {}); });

    // Voice-engine material and identities.
    sessionRoute("POST", "/voice/token", [](const StandinRequest &request) {
        // The channel is echoed and built into the token, so "c1" gives "agora-token-c1" and a
        // test can tell which channel was asked for. The expiry lies 600 seconds, ten minutes,
        // after each request.
        const std::string channel = utf8(textIn(request.json, "channel_id"));
        return StandinReply::json({ { "app_id", utf8(agoraAppId()) },
                                    { "token", "agora-token-" + channel },
                                    { "account", utf8(demoAccount().userId) },
                                    { "channel", channel },
                                    { "uid", 1001 },
                                    { "host_id", nullptr },
                                    { "expires_at", QDateTime::currentSecsSinceEpoch() + 600 } });
    });
    sessionRoute("POST", "/voice/identity", [state](const StandinRequest &request) {
        const json::object *body = request.json.if_object();
        // Only an integer is looked up; a uid sent as a string, or one with no registered peer,
        // gives a null "user_id" in a normal reply.
        const json::value *uid = body ? body->if_contains("rtc_uid") : nullptr;
        const QString user
            = uid && uid->is_int64() ? state->peers.value(uid->get_int64()) : QString();
        if (user.isEmpty())
            return StandinReply::json({ { "user_id", nullptr } });
        return StandinReply::json({ { "user_id", utf8(user) } });
    });

    // Face-to-face friends.
    sessionRoute("POST", "/friend/qrcode/create", [state](const StandinRequest &) {
        // Creating a code does not start a session; that comes only from setF2fSession. A client
        // that refreshes every 20 seconds holds a new code 10 seconds before the old one expires.
        const std::string id = "f2f-token-" + std::to_string(++state->tokens);
        return StandinReply::json({ { "token_id", id },
                                    { "qr_content", "zuvo://friends/add?token=" + id },
                                    { "expires_in", 30 },
                                    { "refresh_interval", 20 } });
    });
    sessionRoute("GET", "/friend/qrcode/current", [state](const StandinRequest &) {
        return StandinReply::json({ { "session", state->f2fSession } });
    });
    // Gives the stored session if its "session_id" is a string equal to the given id, otherwise
    // null. The pointer leads into State, so writes through it persist and show in later answers;
    // it must not be kept beyond the request, since setF2fSession replaces the object.
    const auto currentSession = [state](const QString &sessionId) -> json::object * {
        json::object *session = state->f2fSession.if_object();
        if (!session)
            return nullptr;
        const json::value *id = session->if_contains("session_id");
        if (!id || !id->is_string()
            || QString::fromStdString(std::string(id->get_string())) != sessionId)
            return nullptr;
        return session;
    };
    sessionRoute("GET", "/friend/qrcode/session", [currentSession](const StandinRequest &request) {
        json::object *session = currentSession(
            request.query.queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded));
        if (!session)
            return refused(410, "会话已结束");
        return StandinReply::json(*session);
    });
    sessionRoute(
        "POST", "/friend/position/report", [currentSession](const StandinRequest &request) {
            // Only the session id is read from the report. The answer is a fixed distance of 3,
            // and the session moves on to await confirmation.
            json::object *session = currentSession(textIn(request.json, "session_id"));
            if (!session)
                return refused(410, "会话已结束");
            (*session)["status"] = "awaiting_confirm";
            return StandinReply::json(
                { { "status", "awaiting_confirm" }, { "dist_m", 3 }, { "fail_code", nullptr } });
        });
    sessionRoute("POST", "/friend/confirm", [currentSession](const StandinRequest &request) {
        json::object *session = currentSession(textIn(request.json, "session_id"));
        if (!session)
            return refused(410, "会话已结束");
        // Any decision other than exactly "accept", a missing one included, rejects. The session's
        // present status is not checked, so a test may confirm without a position report.
        const bool accept = textIn(request.json, "decision") == QLatin1String("accept");
        (*session)["status"] = accept ? "accepted" : "rejected";
        return StandinReply::json(*session);
    });

    // Version check.
    route("GET", "/version/check", [state](const StandinRequest &) {
        return StandinReply::json({ { "min_version", utf8(state->minVersion) } });
    });

    // A space set up from a template in one call.
    sessionRoute("POST", "/servers/setup", [state](const StandinRequest &request) {
        if (textIn(request.json, "name").trimmed().isEmpty())
            return refused(422, "空间名称不能为空");
        // The counter rises only for accepted names, so the first space set up is "server-setup-1"
        // even after refusals.
        return StandinReply::json(
            { { "server_id", "server-setup-" + std::to_string(++state->spaces) } });
    });

    // Address-book matching.
    sessionRoute("POST", "/contacts/match", [state](const StandinRequest &request) {
        json::array users;
        const json::object *body = request.json.if_object();
        // A missing or non-array "phones" gives an empty user list, not an error.
        const json::value *phones = body ? body->if_contains("phones") : nullptr;
        if (phones && phones->is_array()) {
            for (const json::value &phone : phones->get_array()) {
                if (!phone.is_string())
                    continue;
                const QString number = QString::fromStdString(std::string(phone.get_string()));
                // Numbers match by exact text, so a different spacing or prefix is no match.
                // Unmatched numbers are left out, and hits follow the order of the request,
                // repeated if a number is.
                if (state->contacts.contains(number))
                    users.push_back(state->contacts.value(number));
            }
        }
        return StandinReply::json({ { "users", std::move(users) } });
    });
}

void StandinZuvo::setSmsCode(const QString &code)
{
    d->smsCode = code;
}

QStringList StandinZuvo::codesSentTo() const
{
    return d->codesSentTo;
}

void StandinZuvo::setSignInSession(const boost::json::object &session)
{
    d->session = session;
}

boost::json::object StandinZuvo::signInSession() const
{
    return d->session;
}

QStringList StandinZuvo::qrTickets() const
{
    return d->ticketOrder;
}

// Inserts or overwrites without checking the ticket or the status. A ticket never created here is
// then answered by the status route but stays out of qrTickets().
void StandinZuvo::setQrStatus(const QString &ticket, const QString &status)
{
    d->tickets.insert(ticket, status);
}

// Adding an id again replaces its details but does not clear a decision already recorded for it,
// so use a new id for a new decision.
void StandinZuvo::addConnectedRequest(const QString &requestId, const QString &appName,
                                      bool requestPhone)
{
    d->connectedRequests.insert(requestId, { appName, requestPhone });
}

QHash<QString, StandinZuvo::Decision> StandinZuvo::decisions() const
{
    return d->decisions;
}

QList<boost::json::object> StandinZuvo::reports() const
{
    return d->reports;
}

void StandinZuvo::setPeerIdentity(qint64 rtcUid, const QString &userId)
{
    d->peers.insert(rtcUid, userId);
}

// Replaces the whole session, including any status that earlier requests set. Without a string
// "session_id" the current-session route still shows it, but the routes that look it up by id
// answer 410.
void StandinZuvo::setF2fSession(const boost::json::object &session)
{
    d->f2fSession = session;
}

void StandinZuvo::setMinVersion(const QString &version)
{
    d->minVersion = version;
}

// The phone must be written just as the client will send it; a second user for the same number
// replaces the first.
void StandinZuvo::addContactUser(const QString &phone, const boost::json::object &user)
{
    d->contacts.insert(phone, user);
}

} // namespace zuvo::testing
