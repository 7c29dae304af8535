/*
 * Runs three preference controllers against a store held by the test: a list of favourite
 * channels, a theme mode and a font scale. A typical test seeds the store with text, builds a
 * controller over it, waits for the restore, then compares both the controller's state and the
 * text left in the store. A second controller over the same storage plays the part of the next
 * program start. Tests that set holdReads make a restore and a write overlap: both are started,
 * reads are released after a short wait, and only then are the results awaited.
 */
#include "held_secure_store.h"
#include "state/local/favorite_channels_controller.h"
#include "state/local/font_scale_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using zuvo::FavoriteChannelsController;
using zuvo::FontScaleController;
using zuvo::ThemeModeController;
using ThemeMode = zuvo::ThemeModeController::ThemeMode;

namespace {

// The tests seed and read the store under these keys directly, so they have to match the keys the
// controllers use. With a different key, a seeded value would look as if nothing had been stored.
const QString favoritesKey = u"favorite_channels"_s;
const QString themeKey = u"theme_mode"_s;
const QString fontKey = u"font_scale"_s;

} // namespace

// Qt Test runs each private slot as a test, while a slot ending in _data only fills the table of
// rows for its namesake. The class has no fields, so nothing carries over from one test to the
// next.
class TestPreferenceControllers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void favoritesRestoreAndToggle()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        // Splitting at the commas gives "", a, "", b, a, "". The empty parts are dropped and the
        // second a is ignored, which leaves a, b in first-seen order.
        held.store->seed(favoritesKey, u",a,,b,a,"_s);
        FavoriteChannelsController favorites(held.storage);
        // Restoring is asynchronous, so the list is still empty right after construction and may
        // only be compared once waitUntilRestored() succeeds.
        QVERIFY(favorites.state().isEmpty());
        QVERIFY(zuvo::testing::waitUntilRestored(favorites));
        QCOMPARE(favorites.state(), (QStringList { u"a"_s, u"b"_s }));

        QVERIFY(QCoro::waitFor(favorites.toggle(u"b"_s)));
        QCOMPARE(held.store->stored(favoritesKey), u"a"_s);
        // A channel toggled back on goes to the end and not to its old place: a becomes a,c and
        // then a,c,b.
        QVERIFY(QCoro::waitFor(favorites.toggle(u"c"_s)));
        QVERIFY(QCoro::waitFor(favorites.toggle(u"b"_s)));
        QCOMPARE(favorites.state(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
        QCOMPARE(held.store->stored(favoritesKey), u"a,c,b"_s);

        // This controller shares only the storage with the first one, so equal lists show that the
        // stored text alone is enough to bring back the order.
        FavoriteChannelsController restored(held.storage);
        QVERIFY(zuvo::testing::waitUntilRestored(restored));
        QCOMPARE(restored.state(), favorites.state());
        QVERIFY(restored.contains(u"c"_s));
    }

    void favoriteToggledBeforeRestoreKeepsStoredOnes()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(favoritesKey, u"a,b"_s);
        // Reads are held before the controller exists, so the stored list cannot arrive before the
        // two toggles are made.
        held.store->holdReads = true;
        FavoriteChannelsController favorites(held.storage);
        // QCoro tasks start when called, so both toggles are under way before either is awaited.
        // They must act on the stored a,b: removing a leaves b, adding c gives b,c. Applied to the
        // still empty list they would give a,c and lose b.
        auto removeA = favorites.toggle(u"a"_s);
        auto addC = favorites.toggle(u"c"_s);
        // Running the event loop while reads are held gives a toggle that does not wait for the
        // restore the chance to go wrong here.
        QTest::qWait(5);
        held.store->holdReads = false;
        QVERIFY(QCoro::waitFor(std::move(removeA)));
        QVERIFY(QCoro::waitFor(std::move(addC)));
        QCOMPARE(favorites.state(), (QStringList { u"b"_s, u"c"_s }));
        QCOMPARE(held.store->stored(favoritesKey), u"b,c"_s);
    }

    void favoriteWriteFailureIsReported()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        FavoriteChannelsController favorites(held.storage);
        QVERIFY(zuvo::testing::waitUntilRestored(favorites));
        // Set after the restore has finished, so that the toggle's write is what meets the
        // failure.
        held.store->failWrites = true;
        // Expected warnings have to be announced before the call that logs them. Each one must
        // also arrive, or Qt Test fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"secure storage failed"_s));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"could not store favorite_channels"_s));
        QVERIFY(!QCoro::waitFor(favorites.toggle(u"a"_s)));
        // A failed write is reported through the result, but the change stays in memory: the
        // channel remains a favourite although it was not stored.
        QCOMPARE(favorites.state(), QStringList { u"a"_s });
    }

    void themeModeFromStored_data()
    {
        // The column is optional to keep two cases apart: "empty" stores an empty text, "missing"
        // stores nothing at all. Both end in Dark, as does "Light", because the match is
        // case-sensitive.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<ThemeMode>("expected");
        QTest::newRow("light") << std::optional<QString>(u"light"_s) << ThemeMode::Light;
        QTest::newRow("system") << std::optional<QString>(u"system"_s) << ThemeMode::System;
        QTest::newRow("dark") << std::optional<QString>(u"dark"_s) << ThemeMode::Dark;
        QTest::newRow("capital Light") << std::optional<QString>(u"Light"_s) << ThemeMode::Dark;
        QTest::newRow("empty") << std::optional<QString>(QString()) << ThemeMode::Dark;
        QTest::newRow("missing") << std::optional<QString>() << ThemeMode::Dark;
    }

    void themeModeFromStored()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(ThemeMode, expected);
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        if (stored)
            held.store->seed(themeKey, *stored);
        ThemeModeController theme(held.storage);
        // Dark is also the mode before anything has been read, so a caller that asks early gets
        // the same answer as one with no usable stored text.
        QCOMPARE(theme.state(), ThemeMode::Dark);
        QCoro::waitFor(theme.restore());
        QCOMPARE(theme.state(), expected);
    }

    void themeModeRoundTrip()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        ThemeModeController theme(held.storage);
        // Dark comes last so that it has to replace the stored text of another mode, and is not
        // merely the starting value read back.
        for (const ThemeMode mode : { ThemeMode::System, ThemeMode::Light, ThemeMode::Dark }) {
            QVERIFY(QCoro::waitFor(theme.setMode(mode)));
            QCOMPARE(held.store->stored(themeKey), ThemeModeController::storedText(mode));
            ThemeModeController restored(held.storage);
            QCoro::waitFor(restored.restore());
            QCOMPARE(restored.state(), mode);
        }
        // The texts are spelled out because the loop would still pass if writing and reading
        // changed together, and modes stored earlier would then no longer be recognised.
        QCOMPARE(ThemeModeController::storedText(ThemeMode::System), u"system"_s);
        QCOMPARE(ThemeModeController::storedText(ThemeMode::Light), u"light"_s);
        QCOMPARE(ThemeModeController::storedText(ThemeMode::Dark), u"dark"_s);
    }

    void themeModeSetDuringRestoreWins()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(themeKey, u"light"_s);
        held.store->holdReads = true;
        ThemeModeController theme(held.storage);
        auto restore = theme.restore();
        // The mode is set while the stored "light" is still on its way. The late read must not
        // replace it, neither in the state nor in the store.
        auto set = theme.setMode(ThemeMode::System);
        QTest::qWait(5);
        held.store->holdReads = false;
        QCoro::waitFor(std::move(restore));
        QVERIFY(QCoro::waitFor(std::move(set)));
        QCOMPARE(theme.state(), ThemeMode::System);
        QCOMPARE(held.store->stored(themeKey), u"system"_s);
    }

    void fontScaleFromStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        // The accepted range is 0.5 to 3.0 with both ends included. Anything else falls back to
        // 1.0 and is not moved to the nearest end: 3.01 gives 1.0, not 3.0. NaN has a row of its
        // own because it compares false with both bounds, so a check for "below or above" alone
        // would let it through.
        QTest::newRow("1.25") << u"1.25"_s << 1.25;
        QTest::newRow("whole number") << u"2"_s << 2.0;
        QTest::newRow("lowest") << u"0.5"_s << 0.5;
        QTest::newRow("highest") << u"3.0"_s << 3.0;
        QTest::newRow("text") << u"abc"_s << 1.0;
        QTest::newRow("empty") << QString() << 1.0;
        QTest::newRow("too small") << u"0.49"_s << 1.0;
        QTest::newRow("too large") << u"3.01"_s << 1.0;
        QTest::newRow("zero") << u"0"_s << 1.0;
        QTest::newRow("negative") << u"-1.2"_s << 1.0;
        QTest::newRow("not a number") << u"NaN"_s << 1.0;
        QTest::newRow("infinite") << u"inf"_s << 1.0;
        QTest::newRow("huge") << u"1e308"_s << 1.0;
    }

    void fontScaleFromStored()
    {
        QFETCH(QString, stored);
        QFETCH(double, expected);
        // The parser is checked directly first, then the same text takes the full way through the
        // store and restore(), which must give the same scale.
        QCOMPARE(FontScaleController::scaleFromStored(stored), expected);

        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(fontKey, stored);
        FontScaleController font(held.storage);
        QCoro::waitFor(font.restore());
        QCOMPARE(font.state(), expected);
    }

    void fontScaleStoredText_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("text");
        // Whole numbers keep one decimal, so 3 is written as "3.0". Other values get as many
        // digits as they need to read back unchanged, which is why 0.1 + 0.2 is not shortened to
        // "0.3".
        QTest::newRow("1.0") << 1.0 << u"1.0"_s;
        QTest::newRow("0.85") << 0.85 << u"0.85"_s;
        QTest::newRow("1.15") << 1.15 << u"1.15"_s;
        QTest::newRow("1.3") << 1.3 << u"1.3"_s;
        QTest::newRow("3") << 3.0 << u"3.0"_s;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    }

    void fontScaleStoredText()
    {
        QFETCH(double, scale);
        QFETCH(QString, text);
        QCOMPARE(FontScaleController::storedText(scale), text);
        // QCOMPARE allows a tiny relative difference between doubles, so it is the text comparison
        // above that pins the exact digits.
        QCOMPARE(text.toDouble(), scale);
    }

    void fontScaleRoundTrip()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        FontScaleController font(held.storage);
        QCoro::waitFor(font.restore());
        QCOMPARE(font.state(), 1.0); // nothing stored

        // The spy is made after the restore, so it counts only the signal that setScale() sends.
        QSignalSpy published(&font, &FontScaleController::stateChanged);
        QVERIFY(QCoro::waitFor(font.setScale(1.15)));
        QCOMPARE(published.count(), 1);
        QCOMPARE(held.store->stored(fontKey), u"1.15"_s);
        // Going back to the default is stored as "1.0" like any other scale; the key is not
        // removed.
        QVERIFY(QCoro::waitFor(font.setScale(1.0)));
        QCOMPARE(held.store->stored(fontKey), u"1.0"_s);

        QVERIFY(QCoro::waitFor(font.setScale(1.3)));
        FontScaleController restored(held.storage);
        QCoro::waitFor(restored.restore());
        QCOMPARE(restored.state(), 1.3);
    }

    void fontScaleSetDuringRestoreWins()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(fontKey, u"0.85"_s);
        held.store->holdReads = true;
        FontScaleController font(held.storage);
        auto restore = font.restore();
        // Same race as for the theme mode: 1.3 is set while the stored 0.85 is held back, and must
        // be what remains in both places.
        auto set = font.setScale(1.3);
        QTest::qWait(5);
        held.store->holdReads = false;
        QCoro::waitFor(std::move(restore));
        QVERIFY(QCoro::waitFor(std::move(set)));
        QCOMPARE(font.state(), 1.3);
        QCOMPARE(held.store->stored(fontKey), u"1.3"_s);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceControllers)
#include "tst_preference_controllers.moc"
