#pragma once

#include "core/storage/safe_storage.h"
#include "core/theme/zuvo_theme.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

// Light, dark or the system's theme (`themeModeProvider`), stored under
// "theme_mode"; dark until a stored mode is restored. The mode is the
// theme's own, so it is handed to ZuvoTheme::setMode as it is.
class ThemeModeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(zuvo::ZuvoTheme::Mode state READ state NOTIFY stateChanged)

public:
    using ThemeMode = ZuvoTheme::Mode;

    explicit ThemeModeController(SafeStorage storage, QObject *parent = nullptr);

    ThemeMode state() const { return m_mode; }

    // Reads the stored mode and applies it; completes when applied.
    QCoro::Task<void> restore();
    // Publishes the mode, then writes it; false when the write failed. Waits
    // for a restore that is running, so the restore cannot undo it.
    QCoro::Task<bool> setMode(ThemeMode mode);
    // The same, started from a screen without waiting.
    Q_INVOKABLE void setThemeMode(zuvo::ZuvoTheme::Mode mode);

    // "light" and "system" as such; anything else, missing included, is dark.
    static ThemeMode modeFromStored(const std::optional<QString> &stored);
    static QString storedText(ThemeMode mode);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(ThemeMode mode);

    SafeStorage m_storage;
    RestoreGate m_restore;
    ThemeMode m_mode = ThemeMode::Dark;
};

} // namespace zuvo
