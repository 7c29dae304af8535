// Face-to-face friend adding on the extension API: one-time QR tokens, the
// session between the showing and the scanning side, position reports and
// the confirmation.
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

constexpr int defaultTokenLifetime = 30; // seconds, when the server names none
// Shorter than defaultTokenLifetime, so with both defaults a new token is due 10 seconds before
// the old one runs out.
constexpr int defaultRefreshInterval = 20; // seconds, likewise

// Separates an absent value from a wrong one: when the field is not found the result is nullopt,
// but a value that cannot be read as an integer throws JsonTypeError with the key in its text.
std::optional<qint64> optionalInteger(const boost::json::object &answer, std::string_view key)
{
    const boost::json::value *value = json::field(answer, key);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = json::truncatedInteger(*value);
    if (!number)
        throw JsonTypeError("\"" + std::string(key) + "\": expected number");
    return number;
}

} // namespace

// Creates the token for the showing side. The id returned in tokenId is what the next call takes
// as previousTokenId when the code is refreshed.
QCoro::Task<F2fQrToken> StoatClient::f2fCreateToken(QString previousTokenId)
{
    boost::json::object body { { "device_fp", "app" } };
    // An empty id means there is no earlier token, so the key is left out and not sent as empty
    // text.
    if (!previousTokenId.isEmpty())
        body["prev_token_id"] = json::toJsonString(previousTokenId);
    const QString url = answers::zuvoUrl(config(), u"/friend/qrcode/create"_s);
    const HttpResponse response
        = co_await zuvoCall(http().post(url, boost::json::value(std::move(body)), auth()));
    // Bound by reference, so response has to stay a named local for as long as fields are read
    // from answer.
    const boost::json::object &answer = answers::object(response.data);
    F2fQrToken token;
    token.qrContent = answers::requiredText(answer, "qr_content");
    token.tokenId = answers::requiredText(answer, "token_id");
    // Read as a 64-bit number first and narrowed by clampToInt afterwards, since expiresIn is
    // filled from an int. The refresh interval below takes the same route with its own default.
    token.expiresIn
        = answers::clampToInt(json::truncatedInteger(answer, "expires_in", defaultTokenLifetime));
    token.refreshInterval = answers::clampToInt(
        json::truncatedInteger(answer, "refresh_interval", defaultRefreshInterval));
    co_return token;
}

// Having no session is a normal result and comes back as nullopt; failures of the request are
// thrown instead.
QCoro::Task<std::optional<boost::json::object>> StoatClient::f2fCurrentSession()
{
    const QString url = answers::zuvoUrl(config(), u"/friend/qrcode/current"_s);
    const HttpResponse response = co_await zuvoCall(http().get(url, auth()));
    const boost::json::object *session = json::nested(answers::object(response.data), "session");
    if (!session)
        co_return std::nullopt;
    // The session is copied out because the pointer leads into response, which is destroyed when
    // this coroutine ends.
    co_return *session;
}

// Looks up one session by its id, where f2fCurrentSession finds it from auth() alone. The whole
// answer is returned, so the caller reads the status fields itself.
QCoro::Task<boost::json::object> StoatClient::f2fSessionStatus(QString sessionId)
{
    const QString url = answers::zuvoUrl(config(), u"/friend/qrcode/session"_s);
    HttpQuery query { { u"session_id"_s, sessionId } };
    const HttpResponse response = co_await zuvoCall(http().get(url, auth(), std::move(query)));
    co_return answers::object(response.data);
}

QCoro::Task<F2fReportResult> StoatClient::f2fReportPosition(QString sessionId, F2fPosition position)
{
    // Coordinates always go out as numbers with fractions, the fix time as
    // an integer.
    const QString url = answers::zuvoUrl(config(), u"/friend/position/report"_s);
    // The number kinds follow from the types of the members. Boost.JSON writes a double of 31.0 as
    // 3.1E1 and an integer 31 as 31, so changing a member's type changes what is sent.
    boost::json::value body = boost::json::object { { "session_id", json::toJsonString(sessionId) },
                                                    { "lat", position.lat },
                                                    { "lng", position.lng },
                                                    { "accuracy", position.accuracy },
                                                    { "loc_source", "gps" },
                                                    { "collected_at", position.at } };
    const HttpResponse response = co_await zuvoCall(http().post(url, std::move(body), auth()));
    const boost::json::object &answer = answers::object(response.data);
    F2fReportResult result;
    // The status must be in the answer, while distance and failure code may be missing. They stay
    // optional so that a distance of 0 can be told from no distance at all.
    result.status = answers::requiredText(answer, "status");
    result.distM = optionalInteger(answer, "dist_m");
    result.failCode = optionalInteger(answer, "fail_code");
    co_return result;
}

// The choice is sent as the word "accept" or "reject", not as a boolean. A rejection is a regular
// request too, and its answer is returned in the same way as that of an acceptance.
QCoro::Task<boost::json::object> StoatClient::f2fConfirm(bool accept, QString sessionId)
{
    const QString url = answers::zuvoUrl(config(), u"/friend/confirm"_s);
    boost::json::value body = boost::json::object { { "session_id", json::toJsonString(sessionId) },
                                                    { "decision", accept ? "accept" : "reject" } };
    const HttpResponse response = co_await zuvoCall(http().post(url, std::move(body), auth()));
    co_return answers::object(response.data);
}

} // namespace zuvo
