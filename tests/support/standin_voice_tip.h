#pragma once

#include "standin_wallet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>

namespace zuvo::testing {

class StandinServer;
struct DemoWorld;

// Tips in voice rooms under "/zuvo/voice/tips": the tipping terms
// ("/config") and tip orders, which take the coins from the wallet's
// balance and add a bill. A request id that was settled once is settled
// again without a second charge. Refusals carry a "detail": invalid orders
// (400, "…未扣款"), closed tipping (503, "打赏暂未开放"), too few coins
// (409, "…未扣款"). Every route answers 401 without a non-empty
// "X-Session-Token".
//
// State lives in memory shared with this handle, so the handle may go
// before the server.
class StandinVoiceTip
{
public:
    StandinVoiceTip(StandinServer &server, StandinWallet wallet);

    // The "/config" answer; open in Production with the usual terms unless
    // set.
    void setConfig(const boost::json::object &config);
    // The name a bill gives the recipient.
    void setUserName(const QString &userId, const QString &name);
    // The orders that were carried out, each once, oldest first.
    QList<boost::json::object> settledOrders() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

// The demo voice rooms' tips, paid from the demo wallet.
void seedDemoVoiceTips(StandinServer &server, StandinWallet wallet, const DemoWorld &world);

} // namespace zuvo::testing
