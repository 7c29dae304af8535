#pragma once

#include "session_fixture.h"
#include "standin_wallet.h"

namespace zuvo::testing {

// Alice signed in against the stand-in, with the wallet routes.
struct WalletFixture : SessionFixture
{
    WalletFixture()
    {
        if (!QCoro::waitFor(auth().login(server.host(), email, password)))
            qFatal("sign-in against the stand-in failed");
    }

    QString token() const { return state->stoatClient()->token().value_or(QString()); }

    StandinWallet wallet { server };
};

} // namespace zuvo::testing
