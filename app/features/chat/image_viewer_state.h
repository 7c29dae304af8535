#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

class AppState;

// The picture viewer's zoom and pan, and its save. The zoom area is the
// picture at its normal size (fitted to the page); a point p of it is drawn
// at zoom * p + pan. Zoom stays between 0.8 and 5; a double tap zooms to 2.5
// around the point of its first tap, or back to the whole picture when the
// picture is zoomed or moved.
class ImageViewerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QSizeF areaSize READ areaSize WRITE setAreaSize NOTIFY areaSizeChanged)
    Q_PROPERTY(qreal zoom READ zoom NOTIFY transformChanged)
    Q_PROPERTY(QPointF pan READ pan NOTIFY transformChanged)
    Q_PROPERTY(bool transformed READ transformed NOTIFY transformChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    static constexpr qreal minZoom = 0.8;
    static constexpr qreal maxZoom = 5.0;
    static constexpr qreal doubleTapZoom = 2.5;

    explicit ImageViewerState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QSizeF areaSize() const { return m_areaSize; }
    void setAreaSize(const QSizeF &size);
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    bool transformed() const { return m_zoom != 1.0 || !m_pan.isNull(); }
    bool saving() const { return m_saving; }

    // Where the first tap of a possible double tap was, in area coordinates.
    Q_INVOKABLE void recordTap(QPointF position);
    Q_INVOKABLE void doubleTap();
    // Zooms by factor (within the limits) keeping the point `around` still.
    Q_INVOKABLE void zoomAt(qreal factor, QPointF around);
    // Moves the picture; at least its nearest edge stays at the area's centre.
    Q_INVOKABLE void panBy(QPointF delta);
    // Whether the picture is drawn at that point of the area.
    Q_INVOKABLE bool covers(QPointF position) const;

    // Saves the picture at url through the save dialog; a save under way
    // makes this do nothing.
    Q_INVOKABLE void save(const QString &url, const QString &fileName);

signals:
    void sessionChanged();
    void areaSizeChanged();
    void transformChanged();
    void savingChanged();

private:
    static QCoro::Task<void> saveTask(QPointer<ImageViewerState> self, QString url,
                                      QString fileName, QByteArray pinnedSha256);
    void setTransform(qreal zoom, QPointF pan);
    void setSaving(bool saving);

    QPointer<AppState> m_session;
    QSizeF m_areaSize;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    std::optional<QPointF> m_lastTap;
    bool m_saving = false;
};

} // namespace zuvo
