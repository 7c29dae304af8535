/*
 * Builds the light and dark colour schemes and blends from one to the other when the brightness
 * changes. A new mode, or a system palette change in System mode, leads to applyBrightness, which
 * fixes the two ends of the blend and starts the animation. Each animation step writes m_current,
 * which the colour getters read, and emits colorsChanged.
 */
#include "core/theme/zuvo_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace zuvo {

namespace {

using palette::Role;

struct FixedRole
{
    Role role;
    QRgb light;
    QRgb dark;
};

// The brand's own colours; every other role keeps the seed-derived value.
constexpr FixedRole fixedRoles[] = {
    { Role::Primary, 0xFFECA600, 0xFFFFCC00 },
    { Role::OnPrimary, 0xFF1A1C21, 0xFF1A1C21 },
    { Role::Surface, 0xFFF7F8FA, 0xFF1A1C21 },
    { Role::OnSurface, 0xFF1C1E22, 0xFFE8EAF0 },
    { Role::OnSurfaceVariant, 0xFF68707C, 0xFF9BA0AB },
    { Role::SurfaceContainerLowest, 0xFFEFF0F2, 0xFF121316 },
    { Role::SurfaceContainerLow, 0xFFF3F4F6, 0xFF1E2127 },
    { Role::SurfaceContainer, 0xFFFFFFFF, 0xFF21242B },
    { Role::SurfaceContainerHigh, 0xFFE8EAEE, 0xFF262A32 },
    { Role::SurfaceContainerHighest, 0xFFECEEF1, 0xFF2A2E36 },
    { Role::OutlineVariant, 0xFFE3E5E9, 0xFF2E323A },
    { Role::Error, 0xFFE0443E, 0xFFF24848 },
};

int lerpChannel(int a, int b, qreal t)
{
    // Rounds to the nearest whole value: the red of Surface going from dark 26 to light 247 at t =
    // 0.5 gives 136.5, so 137.
    return int(std::lround(a + (b - a) * t));
}

QRgb lerpRgba(QRgb a, QRgb b, qreal t)
{
    return qRgba(lerpChannel(qRed(a), qRed(b), t), lerpChannel(qGreen(a), qGreen(b), t),
                 lerpChannel(qBlue(a), qBlue(b), t), lerpChannel(qAlpha(a), qAlpha(b), t));
}

// Becomes null by itself when the application deletes the theme, so instance() never returns a
// dangling pointer.
QPointer<ZuvoTheme> sharedTheme;

} // namespace

ZuvoColorScheme buildZuvoTheme(bool dark)
{
    ZuvoColorScheme scheme;
    // Seeded colours are copied by index, so their order must match Role. The fixed colours come
    // second, because the copy would otherwise overwrite them.
    const auto &seeded = dark ? palette::darkSeeded : palette::lightSeeded;
    for (std::size_t i = 0; i < seeded.size(); ++i)
        scheme.roles[i] = seeded[i];
    for (const FixedRole &fixed : fixedRoles)
        scheme.roles[std::size_t(fixed.role)] = dark ? fixed.dark : fixed.light;
    scheme.divider = dark ? 0x142FFFFF : 0x10000000;
    scheme.scrollbarThumb = dark ? 0xFF4A4E58 : 0xFFC5C7CC;
    return scheme;
}

ZuvoColorScheme lerpScheme(const ZuvoColorScheme &a, const ZuvoColorScheme &b, qreal t)
{
    // Outside [0, 1] a channel could leave 0 to 255 and wrap round in qRgba.
    t = std::clamp(t, 0.0, 1.0);
    ZuvoColorScheme out;
    for (std::size_t i = 0; i < out.roles.size(); ++i)
        out.roles[i] = lerpRgba(a.roles[i], b.roles[i], t);
    out.divider = lerpRgba(a.divider, b.divider, t);
    out.scrollbarThumb = lerpRgba(a.scrollbarThumb, b.scrollbarThumb, t);
    return out;
}

ZuvoTheme::ZuvoTheme(QObject *parent)
    : QObject(parent), m_current(buildZuvoTheme(true)), m_transition(new QVariantAnimation(this))
{
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(QEasingCurve::Linear);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_current = lerpScheme(m_from, m_to, value.toReal());
        emit colorsChanged();
    });
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        // Makes sure the blend ends exactly on the target; when the last step already landed
        // there, no second signal is sent.
        if (m_current != m_to) {
            m_current = m_to;
            emit colorsChanged();
        }
    });
    // The system brightness only matters in System mode; palette changes
    // reach the application object as events.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

ZuvoTheme::~ZuvoTheme() = default;

ZuvoTheme *ZuvoTheme::instance()
{
    if (!sharedTheme)
        sharedTheme = new ZuvoTheme(QCoreApplication::instance());
    return sharedTheme;
}

ZuvoTheme *ZuvoTheme::create(QQmlEngine *, QJSEngine *)
{
    ZuvoTheme *theme = instance();
    // Without this the QML engine would take ownership of the object and could delete it while C++
    // code still uses it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void ZuvoTheme::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
    // The mode can change without a change of colours, for example from Dark to System on a dark
    // system; applyBrightness then returns early.
    applyBrightness();
}

void ZuvoTheme::setFontScale(qreal scale)
{
    // A scale that is not a positive number would make every text size
    // invalid; such a value is not applied.
    if (!std::isfinite(scale) || scale <= 0 || qFuzzyCompare(scale, m_fontScale))
        return;
    m_fontScale = scale;
    emit fontScaleChanged();
}

QColor ZuvoTheme::color(const QString &roleName) const
{
    // The match is exact and case-sensitive, and roleNames must run in the same order as roles. An
    // unknown name gives an invalid QColor.
    for (std::size_t i = 0; i < palette::roleNames.size(); ++i) {
        if (roleName == QLatin1String(palette::roleNames[i]))
            return QColor::fromRgba(m_current.roles[i]);
    }
    return {};
}

bool ZuvoTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of the application's other objects too,
    // so the cheap type test comes first. The event is passed on, not consumed.
    if (event->type() == QEvent::ApplicationPaletteChange && m_mode == Mode::System)
        applyBrightness();
    return QObject::eventFilter(watched, event);
}

void ZuvoTheme::applyBrightness()
{
    const bool dark = m_mode == Mode::Dark || (m_mode == Mode::System && systemIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();

    // Starting from the colours now shown keeps a change in the middle of a blend free of jumps.
    // Both ends must be set before start(), which can deliver a first value at once.
    m_from = m_current;
    m_to = buildZuvoTheme(dark);
    // start() does nothing on a running animation, so it is stopped first to begin again from 0.
    m_transition->stop();
    m_transition->start();
}

bool ZuvoTheme::systemIsDark() const
{
    // Qt 6.4 has no colour-scheme hint; a dark window colour in the system
    // palette is the nearest sign of a dark system theme.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Lightness runs from 0 to 255, so 128 is the middle. Without a QGuiApplication the answer is
    // false, meaning light.
    return app && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace zuvo
