#pragma once

#include <QCoro/QCoroTask>
#include <optional>

namespace zuvo {

// One position fix: degrees and metres.
struct GeoFix
{
    double lat = 0;
    double lng = 0;
    double accuracy = 0;
};

// The device's geolocation, as far as the face-to-face friend check needs
// it: the permission, whether the service is on, and one current fix.
class LocationService
{
public:
    enum class Permission { granted, denied };

    virtual ~LocationService() = default;

    virtual Permission permission() = 0;
    virtual bool serviceEnabled() = 0;
    // One current position at high accuracy; none when none arrives within
    // the time limit or the source fails.
    virtual QCoro::Task<std::optional<GeoFix>> currentPosition(int timeoutMs) = 0;
};

// Qt Positioning's default source. Qt 6.4 has no permission API: the
// desktop grants location to every program, so the permission reads
// "granted"; a missing or failing source reads as the service being off.
class QtLocationService final : public LocationService
{
public:
    Permission permission() override { return Permission::granted; }
    bool serviceEnabled() override;
    QCoro::Task<std::optional<GeoFix>> currentPosition(int timeoutMs) override;
};

} // namespace zuvo
