// Sign-in through the extension API: phone number and SMS code, QR tickets
// for the desktop, and approving another application's sign-in.
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// Five minutes; used by createQrTicket only.
constexpr int defaultQrTicketLifetime = 300; // seconds, when the server names none

} // namespace

// Trades the phone number and the code from sendSmsCode for a session. The sending is handed to
// requestLogin as a callable together with the retry delay, and the client is touched again only
// after that has finished.
QCoro::Task<Session> StoatClient::loginByPhone(QString phone, QString code)
{
    // The client may be gone by the time the login answers, so members are reached through this
    // guarded pointer after the co_await.
    QPointer<StoatClient> self(this);
    const QString url = answers::zuvoUrl(config(), u"/auth/phone/login"_s);
    // Resolved before the wait because the missing-token error below needs the full address, and
    // by then neither this object nor its HttpClient is certain to exist.
    const QUrl resolved = http().resolve(url);
    // The body holds the code: HttpError never carries request bodies, so it
    // cannot end up in a log.
    HttpRequest request { "POST",
                          url,
                          {},
                          boost::json::value(
                              boost::json::object { { "phone", json::toJsonString(phone) },
                                                    { "code", json::toJsonString(code) },
                                                    { "friendly_name", "zuvo-app" } }),
                          loginRequestOptions(timings().signIn) };
    // Remembers which HttpClient the login started on. It ties the attempts to that connection,
    // and the comparison after the wait uses it to notice that the client has since changed to
    // another.
    const QPointer<HttpClient> connection(&http());
    // Captures by value, so the callable stays usable without the client. If the HttpClient is
    // destroyed before an attempt, sendVia receives a null pointer and not a dangling one.
    std::function<QCoro::Task<HttpResponse>()> attempt = [connection, request] {
        return HttpClient::sendVia(connection, request);
    };
    const HttpResponse response
        = co_await zuvoCall(requestLogin(std::move(attempt), timings().signIn.retryDelay));

    const boost::json::object *answer = response.data.if_object();
    const Session session
        = answer ? Session::fromJson(*answer) : Session::fromJson(boost::json::object());
    // An answer that is not an object was read as an empty one above, and an empty token is
    // treated as a failed login. The throw comes before setToken, so the previous token stays.
    if (session.token().isEmpty()) {
        throw HttpError(HttpErrorKind::other, "POST", url, resolved, std::nullopt,
                        QStringLiteral("登录响应缺少 token"));
    }
    // A session of an instance the client no longer points at is not kept.
    if (self && &self->http() == connection)
        self->setToken(session.token());
    // The session is returned even when its token was not kept, so a finished login does not by
    // itself mean that this client is signed in.
    co_return session;
}

// No auth() is passed, since this step comes before there is a session. The code reaches the user
// outside the app and comes back through loginByPhone.
QCoro::Task<void> StoatClient::sendSmsCode(QString phone)
{
    // Request parts are built before co_await: GCC 12 mishandles braced
    // initialisers inside a co_await expression.
    const QString url = answers::zuvoUrl(config(), u"/auth/phone/send-code"_s);
    boost::json::value body = boost::json::object { { "phone", json::toJsonString(phone) } };
    co_await zuvoCall(http().post(url, std::move(body)));
}

// Begins the QR sign-in with neither body nor auth(), as the desktop has no session yet. The
// returned ticket is what fetchQrStatus is asked about until expiresIn has passed.
QCoro::Task<QrTicket> StoatClient::createQrTicket()
{
    const QString url = answers::zuvoUrl(config(), u"/auth/qr/create"_s);
    const HttpResponse response = co_await zuvoCall(http().post(url));
    const boost::json::object &answer = answers::object(response.data);
    QrTicket ticket;
    ticket.ticket = answers::requiredText(answer, "ticket");
    // The lifetime is read as a 64-bit number and narrowed to int by clampToInt; an answer without
    // expires_in gets the default of 300.
    ticket.expiresIn = answers::clampToInt(
        json::truncatedInteger(answer, "expires_in", defaultQrTicketLifetime));
    co_return ticket;
}

QCoro::Task<boost::json::object> StoatClient::fetchQrStatus(QString ticket)
{
    const QString url = answers::zuvoUrl(config(), u"/auth/qr/status"_s);
    HttpQuery query { { u"ticket"_s, ticket } };
    // The ticket in the query identifies the sign-in; the empty braces take the place of auth().
    const HttpResponse response = co_await zuvoCall(http().get(url, {}, std::move(query)));
    co_return answers::object(response.data);
}

// Fetches what the user needs to see before deciding. Unlike the QR calls it passes auth(),
// because here an already signed-in user judges another application's request.
QCoro::Task<ConnectedLoginRequest> StoatClient::connectedLoginRequest(QString requestId)
{
    const QString url
        = answers::zuvoUrl(config(), u"/auth/connected/requests/"_s + pathSegment(requestId));
    const HttpResponse response = co_await zuvoCall(http().get(url, auth()));
    const boost::json::object &answer = answers::object(response.data);
    ConnectedLoginRequest request;
    request.appName = answers::requiredText(answer, "app_name");
    // The name is required but this flag is merely tested for true, so an answer without it reads
    // as no phone number being asked for.
    request.requestPhone = json::equalsTrue(answer, "request_phone");
    co_return request;
}

// Sends the decision on a request shown through connectedLoginRequest. With approved false and
// sharePhone true both fields go out as false. A refusal needs a redirect_uri in the answer just
// as an approval does, since the address is returned in both cases.
QCoro::Task<QUrl> StoatClient::decideConnectedLogin(QString requestId, bool approved,
                                                    bool sharePhone)
{
    const QString url = answers::zuvoUrl(
        config(), u"/auth/connected/requests/"_s + pathSegment(requestId) + u"/decision"_s);
    // The phone number is shared only with an approved sign-in.
    boost::json::value body = boost::json::object { { "approved", approved },
                                                    { "share_phone", approved && sharePhone } };
    const HttpResponse response = co_await zuvoCall(http().post(url, std::move(body), auth()));
    const QString text = answers::requiredText(answers::object(response.data), "redirect_uri");
    // QUrl's default tolerant mode would repair malformed text, such as a stray percent sign.
    // Strict mode makes it invalid instead, and the check below then throws; empty text is invalid
    // as well.
    const QUrl redirect(text, QUrl::StrictMode);
    if (!redirect.isValid())
        throw JsonTypeError("\"redirect_uri\": expected an address");
    co_return redirect;
}

} // namespace zuvo
