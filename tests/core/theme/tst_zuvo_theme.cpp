/*
 * Pins the theme's colour tables, the arithmetic of a blend between two schemes, and the theme
 * object that moves from one scheme to the other. Schemes built directly with buildZuvoTheme serve
 * as the expected values when a live theme is read by role name or has finished a transition.
 * Tests that need a live theme construct their own, so a mode or font scale set in one does not
 * reach the next. The transition advances only while events are processed, which is why that test
 * polls and waits instead of comparing once.
 */
#include "core/theme/zuvo_theme.h"

#include <QSignalSpy>
#include <QTest>

using zuvo::ZuvoColorScheme;
using zuvo::ZuvoTheme;
using zuvo::palette::Role;

// Qt Test keeps table cells in QVariant, so Role must be a registered metatype before
// addColumn<Role> and QFETCH can use it.
Q_DECLARE_METATYPE(Role)

class TestZuvoTheme : public QObject
{
    Q_OBJECT

private slots:
    void brandRolesReplaceSeededOnes_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<QRgb>("dark");
        // The values are packed as 0xAARRGGBB, light first and dark second. 0xFFECA600 is
        // therefore opaque with red 236, green 166 and blue 0.
        QTest::newRow("primary") << Role::Primary << 0xFFECA600u << 0xFFFFCC00u;
        QTest::newRow("onPrimary") << Role::OnPrimary << 0xFF1A1C21u << 0xFF1A1C21u;
        QTest::newRow("surface") << Role::Surface << 0xFFF7F8FAu << 0xFF1A1C21u;
        QTest::newRow("onSurface") << Role::OnSurface << 0xFF1C1E22u << 0xFFE8EAF0u;
        QTest::newRow("onSurfaceVariant") << Role::OnSurfaceVariant << 0xFF68707Cu << 0xFF9BA0ABu;
        QTest::newRow("surfaceContainerLowest")
            << Role::SurfaceContainerLowest << 0xFFEFF0F2u << 0xFF121316u;
        QTest::newRow("surfaceContainerLow")
            << Role::SurfaceContainerLow << 0xFFF3F4F6u << 0xFF1E2127u;
        QTest::newRow("surfaceContainer") << Role::SurfaceContainer << 0xFFFFFFFFu << 0xFF21242Bu;
        QTest::newRow("surfaceContainerHigh")
            << Role::SurfaceContainerHigh << 0xFFE8EAEEu << 0xFF262A32u;
        QTest::newRow("surfaceContainerHighest")
            << Role::SurfaceContainerHighest << 0xFFECEEF1u << 0xFF2A2E36u;
        QTest::newRow("outlineVariant") << Role::OutlineVariant << 0xFFE3E5E9u << 0xFF2E323Au;
        QTest::newRow("error") << Role::Error << 0xFFE0443Eu << 0xFFF24848u;
        // Not replaced: the seed colour decides.
        QTest::newRow("outline (seeded)")
            << Role::Outline << zuvo::palette::lightSeeded[std::size_t(Role::Outline)]
            << zuvo::palette::darkSeeded[std::size_t(Role::Outline)];
    }

    void brandRolesReplaceSeededOnes()
    {
        QFETCH(Role, role);
        QFETCH(QRgb, light);
        QFETCH(QRgb, dark);
        // The argument selects the dark scheme: false builds the light one, true the dark one.
        QCOMPARE(zuvo::buildZuvoTheme(false).role(role).rgba(), light);
        QCOMPARE(zuvo::buildZuvoTheme(true).role(role).rgba(), dark);
    }

    void componentColoursAndRoleNames()
    {
        const ZuvoColorScheme light = zuvo::buildZuvoTheme(false);
        const ZuvoColorScheme dark = zuvo::buildZuvoTheme(true);
        // The light divider is black with alpha 0x10, 16 of 255, so it only tints the surface
        // beneath it.
        QCOMPARE(light.divider, 0x10000000u);
        QCOMPARE(dark.divider, 0x142FFFFFu);
        QCOMPARE(light.scrollbarThumb, 0xFFC5C7CCu);
        QCOMPARE(dark.scrollbarThumb, 0xFF4A4E58u);

        // Views read roles by name; every name reaches its own role.
        ZuvoTheme theme(nullptr);
        // A newly constructed theme is dark, so the names are compared with the dark scheme.
        QCOMPARE(theme.color(QStringLiteral("surface")), dark.role(Role::Surface));
        QCOMPARE(theme.color(QStringLiteral("inversePrimary")), dark.role(Role::InversePrimary));
        // This goes through the Qt property system. An unknown property name would yield an
        // invalid QColor here and fail the comparison.
        QCOMPARE(theme.property("surfaceContainerLowest").value<QColor>(),
                 dark.role(Role::SurfaceContainerLowest));
        // An unknown name gives an invalid colour, not some fallback role, so a misspelt name can
        // be detected.
        QVERIFY(!theme.color(QStringLiteral("nonsense")).isValid());
    }

    void blendIsLinearPerChannel()
    {
        ZuvoColorScheme a;
        ZuvoColorScheme b;
        a.roles.fill(qRgba(0, 0, 0, 0));
        b.roles.fill(qRgba(200, 100, 50, 255));
        const ZuvoColorScheme mid = zuvo::lerpScheme(a, b, 0.5);
        // Halfway between alpha 0 and 255 is 127.5 and 128 is expected, so channels are rounded,
        // not cut off. The others are exact: 200 gives 100, 100 gives 50, 50 gives 25.
        QCOMPARE(mid.roles[0], qRgba(100, 50, 25, 128));
        // The end points must be reproduced exactly, because the end of a transition is recognised
        // by equality with the target scheme.
        QCOMPARE(zuvo::lerpScheme(a, b, 0.0), a);
        QCOMPARE(zuvo::lerpScheme(a, b, 1.0), b);
    }

    void brightnessChangeBlendsToTheNewScheme()
    {
        ZuvoTheme theme(nullptr); // dark at start, like the stored theme mode's default
        QVERIFY(theme.isDark());
        QCOMPARE(theme.current(), zuvo::buildZuvoTheme(true));

        // The spies are attached after construction, so they count only what the mode changes
        // below emit.
        QSignalSpy colours(&theme, &ZuvoTheme::colorsChanged);
        QSignalSpy dark(&theme, &ZuvoTheme::darkChanged);
        theme.setMode(ZuvoTheme::Mode::Light);
        // No events have been processed since setMode, so darkChanged must be emitted within the
        // call itself, before the colours arrive.
        QCOMPARE(dark.count(), 1);
        QVERIFY(!theme.isDark());
        // The colours move there over the transition, not at once.
        QVERIFY(theme.current() != zuvo::buildZuvoTheme(false));
        QTRY_COMPARE_WITH_TIMEOUT(theme.current(), zuvo::buildZuvoTheme(false), 2000);
        // Two or more signals rule out a single jump to the target.
        QVERIFY(colours.count() >= 2);

        // A change back in the middle of a blend starts from what is shown.
        theme.setMode(ZuvoTheme::Mode::Dark);
        // Half the transition time leaves the theme between the two schemes when the mode is
        // reversed.
        QTest::qWait(ZuvoTheme::transitionMs / 2);
        theme.setMode(ZuvoTheme::Mode::Light);
        // Taken before events run again, so this is the first scheme of the reversed blend. Had it
        // restarted from the full dark scheme, the next check would fail.
        const ZuvoColorScheme shown = theme.current();
        QVERIFY(shown != zuvo::buildZuvoTheme(true));
        QTRY_COMPARE_WITH_TIMEOUT(theme.current(), zuvo::buildZuvoTheme(false), 2000);
    }

    void fontScaleTakesPositiveNumbersOnly_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("1.3") << 1.3 << 1.3;
        QTest::newRow("0.85") << 0.85 << 0.85;
        QTest::newRow("zero") << 0.0 << 1.0;
        QTest::newRow("negative") << -1.0 << 1.0;
        // NaN compares false with every number, so a test for "zero or less" alone would let it
        // through.
        QTest::newRow("nan") << qQNaN() << 1.0;
    }

    void fontScaleTakesPositiveNumbersOnly()
    {
        QFETCH(qreal, scale);
        QFETCH(qreal, expected);
        ZuvoTheme theme(nullptr);
        QSignalSpy changed(&theme, &ZuvoTheme::fontScaleChanged);
        theme.setFontScale(scale);
        QCOMPARE(theme.fontScale(), expected);
        // An expected value of 1.0 marks the refused rows: the scale stays at its initial value
        // and no signal is sent. An accepted scale is announced once.
        QCOMPARE(changed.count(), expected == 1.0 ? 0 : 1);
    }
};

QTEST_MAIN(TestZuvoTheme)
#include "tst_zuvo_theme.moc"
