// Account, real-name verification and safety operations of the extension API.
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// Goes out as the limit of each fetchMyReports request; the caller chooses only the offset.
constexpr int myReportsPageSize = 20;

} // namespace

// The body is empty, so auth() alone tells the server which account is meant. The client's own
// token is not touched here; dropping the session after success is left to the caller.
QCoro::Task<void> StoatClient::deleteAccount()
{
    const QString url = answers::zuvoUrl(config(), u"/auth/account/delete"_s);
    co_await zuvoCall(http().post(url, HttpBody(), auth()));
}

QCoro::Task<void> StoatClient::editUsername(QString phone, QString username)
{
    // This endpoint takes the token in the body, not in the session header.
    boost::json::object body { { "phone", json::toJsonString(phone) },
                               { "session_token", nullptr },
                               { "username", json::toJsonString(username) } };
    // The key starts out as null and is replaced only when a token is held, so session_token is
    // present in the body either way.
    if (token())
        body["session_token"] = json::toJsonString(*token());
    const QString url = answers::zuvoUrl(config(), u"/auth/profile/username"_s);
    co_await http().post(url, boost::json::value(std::move(body)));
}

// Resolves to nullopt on success and to a text for the user when an HttpError is raised. Other
// exceptions pass through to the awaiter, so a caller has to handle both a returned text and a
// throw.
QCoro::Task<std::optional<QString>> StoatClient::submitRealname(QString name, QString idNumber,
                                                                bool forWithdrawal)
{
    boost::json::object body { { "name", json::toJsonString(name) },
                               { "id_number", json::toJsonString(idNumber) } };
    // The key is added only for a withdrawal; otherwise it is left out and not sent as false.
    if (forWithdrawal)
        body["for_withdrawal"] = true;
    const QString url = answers::zuvoUrl(config(), u"/kyc/verify"_s);
    try {
        co_await zuvoCall(http().post(url, boost::json::value(std::move(body)), auth()));
    } catch (const HttpError &error) {
        // The order decides which text wins. The server's own detail comes first, even for a 401;
        // a 401 without detail gets the expired-login text; the rest get the failure prefix plus
        // the error's message, or a retry hint if that is empty. So a 500 with message "x" and no
        // detail gives 提交失败：x.
        if (std::optional<QString> detail = answers::detailText(error))
            co_return detail;
        if (error.statusCode() == 401)
            co_return u"登录状态已失效，请重新登录"_s;
        co_return u"提交失败："_s + (error.message().isEmpty() ? u"请稍后重试"_s : error.message());
    }
    co_return std::nullopt;
}

// Blocking goes to the extension API, while unblockUser uses the /users path on m_http. A change
// to one of the two does not carry over to the other.
QCoro::Task<StoatUser> StoatClient::blockUser(QString userId)
{
    const QString url
        = answers::zuvoUrl(config(), u"/safety/users/"_s + pathSegment(userId) + u"/block"_s);
    const HttpResponse response = co_await http().put(url, HttpBody(), auth());
    co_return StoatUser::fromJson(response.data);
}

// There are three outcomes: nullopt for an accepted report, a text for a refusal by the server,
// and a rethrown HttpError when no response arrived.
QCoro::Task<std::optional<QString>> StoatClient::submitSafetyReport(SafetyReport report)
{
    boost::json::object body { { "target_type", json::toJsonString(report.targetType) },
                               { "target_id", json::toJsonString(report.targetId) },
                               { "reason", json::toJsonString(report.reason) } };
    // Trimming comes before the check, so "  spam " is sent as "spam" and a detail of blanks only
    // is left out like an empty one.
    const QString detail = report.detail.trimmed();
    if (!detail.isEmpty())
        body["detail"] = json::toJsonString(detail);
    const QString url = answers::zuvoUrl(config(), u"/safety/report"_s);
    try {
        co_await http().post(url, boost::json::value(std::move(body)), auth());
    } catch (const HttpError &error) {
        // Only the server's refusal is an answer; no answer at all is a
        // failure of its own that the caller tells apart.
        if (!error.response())
            throw;
        // A refusal always yields a text: if no detail can be read from the error, the general
        // retry message takes its place and nullopt stays reserved for success.
        co_return answers::detailText(error).value_or(u"提交失败，请稍后重试"_s);
    }
    co_return std::nullopt;
}

// Hands the answer back as a JSON object without turning it into report types, so reading the
// entries is up to the caller.
QCoro::Task<boost::json::object> StoatClient::fetchMyReports(int offset)
{
    const QString url = answers::zuvoUrl(config(), u"/safety/reports/mine"_s);
    HttpQuery query { { u"offset"_s, QString::number(offset) },
                      { u"limit"_s, QString::number(myReportsPageSize) } };
    const HttpResponse response = co_await http().get(url, auth(), std::move(query));
    co_return answers::objectOrEmpty(response.data);
}

} // namespace zuvo
