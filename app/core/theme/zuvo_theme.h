/*
 * Declares the colour scheme, a plain value that can be compared and blended, and the QML
 * singleton that exposes it. The singleton keeps three schemes: the one on show and the two ends
 * of a running blend. The colour properties read the scheme on show and share one change signal,
 * so a single emission refreshes every binding to them. Mode is what the user chose, while dark is
 * the brightness that results from it.
 */
#pragma once

#include "core/theme/zuvo_palette_generated.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <array>

class QVariantAnimation;

namespace zuvo {

// One brightness of the application's colours: every colour role plus the
// few component colours that are not roles.
struct ZuvoColorScheme
{
    // Indexed by the numeric value of palette::Role. Until filled, each entry is 0, which is fully
    // transparent black.
    std::array<QRgb, palette::roleCount> roles {};
    QRgb divider = 0;
    QRgb scrollbarThumb = 0;

    // fromRgba keeps the alpha byte; constructing a QColor directly from a QRgb would make the
    // colour opaque.
    QColor role(palette::Role r) const { return QColor::fromRgba(roles[std::size_t(r)]); }
    // Compares all roles and both component colours. The theme uses it at the end of a blend to
    // see whether a last update is needed.
    bool operator==(const ZuvoColorScheme &) const = default;
};

// The scheme for light or dark: the roles that the seed colour gives, with
// the brand's own surfaces, texts and accents in place of some of them.
ZuvoColorScheme buildZuvoTheme(bool dark);

// Channel-wise linear blend (alpha included) from a to b; t in [0, 1].
ZuvoColorScheme lerpScheme(const ZuvoColorScheme &a, const ZuvoColorScheme &b, qreal t);

// The theme every view reads: colour roles by name, the brightness and the
// user's font scale, which views multiply into every text size. One
// instance for the process; a change of brightness blends the colours over
// 200 ms, linearly.
class ZuvoTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(qreal fontScale READ fontScale WRITE setFontScale NOTIFY fontScaleChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrollbarThumb READ scrollbarThumb NOTIFY colorsChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY colorsChanged)

public:
    // System follows the window colour of the system palette; Light and Dark ignore it.
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    static constexpr int transitionMs = 200;

    // Not default-constructible, so that QML takes the shared instance.
    explicit ZuvoTheme(QObject *parent);
    ~ZuvoTheme() override;

    // The process-wide theme (created on first use, owned by the application).
    static ZuvoTheme *instance();
    // The factory the QML engine calls for a singleton. It hands out the same object as
    // instance(), so QML and C++ share one state; neither argument is used.
    static ZuvoTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Flips when a blend starts, not when it ends, so for up to 200 ms it is ahead of the colours.
    bool isDark() const { return m_dark; }
    qreal fontScale() const { return m_fontScale; }
    // Zero, negative, infinite and NaN scales are ignored without a signal, as is one practically
    // equal to the current scale. There is no upper limit here.
    void setFontScale(qreal scale);

    // The colours shown right now (mid-blend while the brightness changes).
    const ZuvoColorScheme &current() const { return m_current; }
    // The role getters below go through here, so they return blended values while a transition
    // runs.
    QColor roleColor(palette::Role role) const { return m_current.role(role); }
    // A plain call carries no change signal: a QML binding that uses only this function is not
    // evaluated again on colorsChanged, unlike one that reads a colour property.
    Q_INVOKABLE QColor color(const QString &roleName) const;

    // These two are fields of the scheme, not entries of roles, so they are read directly; they
    // are blended along with the rest.
    QColor divider() const { return QColor::fromRgba(m_current.divider); }
    QColor scrollbarThumb() const { return QColor::fromRgba(m_current.scrollbarThumb); }
    // Halfway from dark 0xFFFFCC00 to light 0xFFECA600 this returns 0xFFF6B900: red 245.5 rounds
    // to 246, and green is 185.
    QColor primary() const { return roleColor(palette::Role::Primary); }
    QColor onPrimary() const { return roleColor(palette::Role::OnPrimary); }
    // Not in the table of fixed colours, so it keeps its seed-derived value, as do the secondary
    // and tertiary groups below.
    QColor primaryContainer() const { return roleColor(palette::Role::PrimaryContainer); }
    QColor onPrimaryContainer() const { return roleColor(palette::Role::OnPrimaryContainer); }
    QColor secondary() const { return roleColor(palette::Role::Secondary); }
    QColor onSecondary() const { return roleColor(palette::Role::OnSecondary); }
    QColor secondaryContainer() const { return roleColor(palette::Role::SecondaryContainer); }
    QColor onSecondaryContainer() const { return roleColor(palette::Role::OnSecondaryContainer); }
    QColor tertiary() const { return roleColor(palette::Role::Tertiary); }
    QColor onTertiary() const { return roleColor(palette::Role::OnTertiary); }
    QColor tertiaryContainer() const { return roleColor(palette::Role::TertiaryContainer); }
    QColor onTertiaryContainer() const { return roleColor(palette::Role::OnTertiaryContainer); }
    // A fixed brand colour in both schemes, whereas the three getters after it return seed-derived
    // colours.
    QColor error() const { return roleColor(palette::Role::Error); }
    QColor onError() const { return roleColor(palette::Role::OnError); }
    QColor errorContainer() const { return roleColor(palette::Role::ErrorContainer); }
    QColor onErrorContainer() const { return roleColor(palette::Role::OnErrorContainer); }
    QColor surface() const { return roleColor(palette::Role::Surface); }
    QColor onSurface() const { return roleColor(palette::Role::OnSurface); }
    // Seed-derived, as is surfaceBright, although surface itself is fixed; a change to the fixed
    // surface does not move these two.
    QColor surfaceDim() const { return roleColor(palette::Role::SurfaceDim); }
    QColor surfaceBright() const { return roleColor(palette::Role::SurfaceBright); }
    // The five container levels are all fixed colours. In dark they grow steadily lighter from
    // 0x121316 to 0x2A2E36, but in light the middle one is pure white and the high ones are darker
    // than the lowest, so the names do not promise an order of brightness.
    QColor surfaceContainerLowest() const
    {
        return roleColor(palette::Role::SurfaceContainerLowest);
    }
    QColor surfaceContainerLow() const { return roleColor(palette::Role::SurfaceContainerLow); }
    QColor surfaceContainer() const { return roleColor(palette::Role::SurfaceContainer); }
    QColor surfaceContainerHigh() const { return roleColor(palette::Role::SurfaceContainerHigh); }
    QColor surfaceContainerHighest() const
    {
        return roleColor(palette::Role::SurfaceContainerHighest);
    }
    QColor onSurfaceVariant() const { return roleColor(palette::Role::OnSurfaceVariant); }
    // Seed-derived, while outlineVariant is a fixed colour.
    QColor outline() const { return roleColor(palette::Role::Outline); }
    QColor outlineVariant() const { return roleColor(palette::Role::OutlineVariant); }
    // From here to surfaceTint no role has a fixed colour, so the values come from the seed alone.
    QColor shadow() const { return roleColor(palette::Role::Shadow); }
    QColor scrim() const { return roleColor(palette::Role::Scrim); }
    QColor inverseSurface() const { return roleColor(palette::Role::InverseSurface); }
    QColor onInverseSurface() const { return roleColor(palette::Role::OnInverseSurface); }
    QColor inversePrimary() const { return roleColor(palette::Role::InversePrimary); }
    QColor surfaceTint() const { return roleColor(palette::Role::SurfaceTint); }

signals:
    // Sent before the brightness is worked out, so a handler that reads isDark() here can still
    // see the old value.
    void modeChanged();
    // Sent before the blend starts; the colours still have their earlier values at this point.
    void darkChanged();
    void fontScaleChanged();
    // Sent for each animation step, so many times within one change of brightness; handlers should
    // be cheap.
    void colorsChanged();

protected:
    // Installed on the application object by the constructor to notice changes of the system
    // palette.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The one place that changes m_dark after construction. It must run after m_mode is set and
    // does nothing when the brightness stays the same.
    void applyBrightness();
    bool systemIsDark() const;

    // These two defaults and the dark scheme built in the constructor must agree. If m_dark did
    // not match the colours, applyBrightness could return early and leave the wrong scheme on
    // show.
    Mode m_mode = Mode::Dark;
    bool m_dark = true;
    qreal m_fontScale = 1.0;
    ZuvoColorScheme m_current;
    // The ends of the latest blend. They hold only zeros until the first change of brightness, and
    // are read just by the animation's handlers.
    ZuvoColorScheme m_from;
    ZuvoColorScheme m_to;
    // A child of this object, so QObject deletes it and the destructor has nothing to do.
    QVariantAnimation *m_transition = nullptr;
};

} // namespace zuvo
