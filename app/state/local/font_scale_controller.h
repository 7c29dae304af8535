#pragma once

#include "core/storage/safe_storage.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The text scale factor that replaces the system's for every text
// (`fontScaleProvider`), stored as decimal text under "font_scale"; 1.0 until
// a stored scale is restored.
class FontScaleController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(double state READ state NOTIFY stateChanged)

public:
    explicit FontScaleController(SafeStorage storage, QObject *parent = nullptr);

    double state() const { return m_scale; }

    // Reads the stored scale and applies it; without one the scale stays.
    QCoro::Task<void> restore();
    // Publishes the scale, then writes it; false when the write failed. Waits
    // for a restore that is running, so the restore cannot undo it.
    QCoro::Task<bool> setScale(double scale);
    // The same, started from a screen without waiting.
    Q_INVOKABLE void setFontScale(double scale);

    // A stored scale that is not a number from 0.5 to 3.0 reads as 1.0: a
    // damaged value must not make every text unreadable.
    static double scaleFromStored(const QString &stored);
    // The shortest text that reads back as the same number, with at least
    // one digit after the point ("1.0", "1.25").
    static QString storedText(double scale);

    static constexpr double minimumStoredScale = 0.5;
    static constexpr double maximumStoredScale = 3.0;

Q_SIGNALS:
    void stateChanged();

private:
    void publish(double scale);

    SafeStorage m_storage;
    RestoreGate m_restore;
    double m_scale = 1.0;
};

} // namespace zuvo
