/*
 * Keeps the zoom and pan of a picture and runs its save in the background. Double taps, zooming
 * and dragging each work out a wished zoom and pan and hand them to setTransform, the one place
 * that limits the pan and reports a change. Saving is separate, guarded by a flag that allows one
 * save at a time.
 */
#include "features/chat/image_viewer_state.h"

#include "features/chat/save_network_image.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QRectF>
#include <algorithm>

namespace zuvo {

namespace {

qreal clampAxis(qreal pan, qreal zoom, qreal length)
{
    // The picture spans pan to pan + zoom * length, and these bounds keep the area's centre inside
    // it. With length 400 and zoom 2, pan runs from -600 to 200.
    return std::clamp(pan, length / 2 - zoom * length, length / 2);
}

} // namespace

ImageViewerState::ImageViewerState(QObject *parent) : QObject(parent) { }

void ImageViewerState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void ImageViewerState::setAreaSize(const QSizeF &size)
{
    if (m_areaSize == size)
        return;
    m_areaSize = size;
    emit areaSizeChanged();
}

void ImageViewerState::recordTap(QPointF position)
{
    m_lastTap = position;
}

void ImageViewerState::doubleTap()
{
    if (transformed())
        setTransform(1.0, {});
    else if (m_lastTap)
        setTransform(doubleTapZoom, *m_lastTap * (1.0 - doubleTapZoom));
}

void ImageViewerState::zoomAt(qreal factor, QPointF around)
{
    const qreal zoom = std::clamp(m_zoom * factor, minZoom, maxZoom);
    // The pan scales by the zoom actually reached, not by the requested factor, so the point holds
    // still at the limits too. From zoom 4, a factor of 2 stops at 5 and applies 1.25.
    const qreal applied = zoom / m_zoom;
    setTransform(zoom, (m_pan - around) * applied + around);
}

void ImageViewerState::panBy(QPointF delta)
{
    setTransform(m_zoom, m_pan + delta);
}

bool ImageViewerState::covers(QPointF position) const
{
    return QRectF(m_pan, m_areaSize * m_zoom).contains(position);
}

void ImageViewerState::save(const QString &url, const QString &fileName)
{
    if (m_saving)
        return;
    setSaving(true);
    // The task is static and gets a guarded pointer and copies, since this object may be destroyed
    // while the save is running.
    fireAndForget(saveTask(this, url, fileName,
                           m_session ? m_session->pinnedCertificateSha256() : QByteArray()),
                  QStringLiteral("[Viewer] "));
}

QCoro::Task<void> ImageViewerState::saveTask(QPointer<ImageViewerState> self, QString url,
                                             QString fileName, QByteArray pinnedSha256)
{
    co_await saveNetworkImageToGallery(self, url, fileName, pinnedSha256);
    // The page may have closed meanwhile; its save still ended.
    if (self)
        self->setSaving(false);
}

void ImageViewerState::setTransform(qreal zoom, QPointF pan)
{
    pan = { clampAxis(pan.x(), zoom, m_areaSize.width()),
            clampAxis(pan.y(), zoom, m_areaSize.height()) };
    // Compared after limiting, so dragging further against an edge emits nothing.
    if (zoom == m_zoom && pan == m_pan)
        return;
    m_zoom = zoom;
    m_pan = pan;
    emit transformChanged();
}

void ImageViewerState::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace zuvo
