#pragma once

#include "config/instance_config.h"
#include "core/api/stoat_client.h"
#include "core/voice/voice_tip_order.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <boost/json/object.hpp>

namespace zuvo {

// The extension API's tips in voice rooms, under "/voice/tips", sent like
// the wallet's requests (sendExtensionRequest). Answers must be JSON
// objects, else JsonTypeError; failures throw HttpError unchanged.
class VoiceTipApi
{
public:
    VoiceTipApi(StoatClient *client, InstanceConfig config);

    // GET "/voice/tips/config?environment=Production".
    QCoro::Task<boost::json::object> fetchConfig() const;
    // POST "/voice/tips" with the order as the body.
    QCoro::Task<boost::json::object> sendTip(VoiceTipOrder order) const;

    // Tipping is open: "enabled" is true, "environment" is Production, the
    // recipient's share is 5000 basis points and two coins earn one cent.
    static bool isOpen(const boost::json::object &config);
    // The service carried the tip out in that environment.
    static bool isSettled(const boost::json::object &answer, const QString &environment);

private:
    QPointer<StoatClient> m_client;
    InstanceConfig m_config;
};

} // namespace zuvo
