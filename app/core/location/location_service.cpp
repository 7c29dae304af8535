/*
 * Reads the position from the platform's default positioning source. Each call makes a source of
 * its own, so nothing is carried over from the service check to the fix.
 */
#include "core/location/location_service.h"

#include <QCoro/QCoroSignal>
#include <QGeoPositionInfoSource>
#include <memory>

namespace zuvo {

namespace {

std::unique_ptr<QGeoPositionInfoSource> defaultSource()
{
    std::unique_ptr<QGeoPositionInfoSource> source(
        QGeoPositionInfoSource::createDefaultSource(nullptr));
    // A source that reports an error or offers no positioning method counts as none, so callers
    // need only a null test.
    if (!source || source->error() != QGeoPositionInfoSource::NoError
        || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        return nullptr;
    return source;
}

} // namespace

bool QtLocationService::serviceEnabled()
{
    return defaultSource() != nullptr;
}

QCoro::Task<std::optional<GeoFix>> QtLocationService::currentPosition(int timeoutMs)
{
    // Owned by the coroutine frame, which keeps the source alive across the wait.
    const std::unique_ptr<QGeoPositionInfoSource> source = defaultSource();
    if (!source)
        co_return std::nullopt;
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    source->requestUpdate(timeoutMs);
    // Only positionUpdated ends the wait early; otherwise nullopt arrives once the limit has
    // passed.
    const std::optional<QGeoPositionInfo> info
        = co_await qCoro(source.get(), &QGeoPositionInfoSource::positionUpdated,
                         std::chrono::milliseconds(timeoutMs));
    if (!info || !info->isValid())
        co_return std::nullopt;
    GeoFix fix;
    fix.lat = info->coordinate().latitude();
    fix.lng = info->coordinate().longitude();
    // Accuracy stays 0 when the source does not report one.
    if (info->hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        fix.accuracy = info->attribute(QGeoPositionInfo::HorizontalAccuracy);
    co_return fix;
}

} // namespace zuvo
