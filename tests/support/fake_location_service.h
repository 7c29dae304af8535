#pragma once

#include "core/location/location_service.h"

namespace zuvo::testing {

// A location service that answers what the test set, and counts the fixes
// asked for.
class FakeLocationService final : public LocationService
{
public:
    Permission granted = Permission::granted;
    bool enabled = true;
    std::optional<GeoFix> fix = GeoFix { 31.2304, 121.4737, 8.0 };
    int requests = 0;

    Permission permission() override { return granted; }
    bool serviceEnabled() override { return enabled; }
    QCoro::Task<std::optional<GeoFix>> currentPosition(int) override
    {
        ++requests;
        co_return fix;
    }
};

} // namespace zuvo::testing
