/*
 * Sends the tip requests of voice rooms and judges their answers. Both request methods pass the
 * pending request to objectOf(), which awaits it and returns the JSON object of the answer.
 * isOpen() and isSettled() are checks on such an object and keep no state.
 */
#include "core/voice/voice_tip_api.h"

#include "core/api/extension_request.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

namespace zuvo {

namespace {

QCoro::Task<boost::json::object> objectOf(QCoro::Task<HttpResponse> request)
{
    const HttpResponse response = co_await std::move(request);
    co_return answers::object(response.data);
}

bool hasText(const boost::json::object &object, std::string_view key, const QString &text)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_string() && json::toQString(value->get_string()) == text;
}

// Only a number written as an integer matches: 5000 does, while 5000.0 is parsed as a double and
// does not.
bool hasInteger(const boost::json::object &object, std::string_view key, qint64 number)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_int64() && value->get_int64() == number;
}

} // namespace

VoiceTipApi::VoiceTipApi(StoatClient *client, InstanceConfig config)
    : m_client(client), m_config(std::move(config))
{ }

QCoro::Task<boost::json::object> VoiceTipApi::fetchConfig() const
{
    HttpQuery query { { QStringLiteral("environment"), VoiceTipOrder::environmentName } };
    return objectOf(sendExtensionRequest(
        m_client, m_config, "GET", QStringLiteral("/voice/tips/config"), {}, std::move(query)));
}

QCoro::Task<boost::json::object> VoiceTipApi::sendTip(VoiceTipOrder order) const
{
    return objectOf(sendExtensionRequest(m_client, m_config, "POST", QStringLiteral("/voice/tips"),
                                         boost::json::value(order.toJson())));
}

// All four terms are compared exactly, so a missing field or a changed term, such as a share of
// 4999, counts as closed.
bool VoiceTipApi::isOpen(const boost::json::object &config)
{
    return json::equalsTrue(config, "enabled")
        && hasText(config, "environment", VoiceTipOrder::environmentName)
        && hasInteger(config, "recipient_share_bps", 5000)
        && hasInteger(config, "income_cents_per_two_coins", 1);
}

// The environment must match too: an answer settled in another one does not settle this order.
bool VoiceTipApi::isSettled(const boost::json::object &answer, const QString &environment)
{
    return hasText(answer, "status", QStringLiteral("settled"))
        && hasText(answer, "environment", environment);
}

} // namespace zuvo
