/*
 * Holds the current theme mode, signals each publish and maps the mode to and from its stored
 * word. restore and setMode share m_restore, so a mode chosen during a restore is applied after
 * the stored one.
 */
#include "state/local/theme_mode_controller.h"

#include "state/fire_and_forget.h"
#include "state/local/stored_text.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

ThemeModeController::ThemeModeController(SafeStorage storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{ }

ThemeModeController::ThemeMode
ThemeModeController::modeFromStored(const std::optional<QString> &stored)
{
    if (stored == u"light"_s)
        return ThemeMode::Light;
    if (stored == u"system"_s)
        return ThemeMode::System;
    return ThemeMode::Dark;
}

QString ThemeModeController::storedText(ThemeMode mode)
{
    // Dark leaves the switch and shares the final return, matching modeFromStored, which also
    // falls back to dark.
    switch (mode) {
    case ThemeMode::System:
        return u"system"_s;
    case ThemeMode::Light:
        return u"light"_s;
    case ThemeMode::Dark:
        break;
    }
    return u"dark"_s;
}

QCoro::Task<void> ThemeModeController::restore()
{
    QPointer<ThemeModeController> self(this);
    m_restore.close();
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::themeMode);
    if (!self)
        co_return;
    // Published before the gate opens: with "light" stored and Dark chosen meanwhile, Light is
    // published first and Dark last, so the choice wins.
    publish(modeFromStored(stored));
    m_restore.open();
}

QCoro::Task<bool> ThemeModeController::setMode(ThemeMode mode)
{
    QPointer<ThemeModeController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    publish(mode);
    co_return co_await writeStoredText(m_storage, storage_keys::themeMode, storedText(mode));
}

void ThemeModeController::publish(ThemeMode mode)
{
    m_mode = mode;
    Q_EMIT stateChanged();
}

void ThemeModeController::setThemeMode(ZuvoTheme::Mode mode)
{
    fireAndForget(setMode(mode), QStringLiteral("theme mode not saved: "));
}

} // namespace zuvo
