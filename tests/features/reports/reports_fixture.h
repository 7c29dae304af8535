#pragma once

#include "session_fixture.h"
#include "standin_zuvo.h"

namespace zuvo::testing {

// Alice signed in against the stand-in, with the extension API's routes.
struct SignedInFixture : SessionFixture
{
    SignedInFixture() : SessionFixture()
    {
        if (!QCoro::waitFor(auth().login(server.host(), email, password)))
            qFatal("sign-in against the stand-in failed");
    }

    StandinZuvo zuvo { server };
};

} // namespace zuvo::testing
