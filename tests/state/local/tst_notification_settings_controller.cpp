/*
 * Checks how NotificationSettingsController reads, combines, stores and reports notification
 * levels, the do-not-disturb window and the sound flag. Settings live in the store as one JSON
 * object, and an older comma-separated list of muted channels is merged into it while restoring.
 * Tests seed the store, let the controller restore, await its setters and then compare state,
 * stored text and signal counts. Settings are mostly compared as serialized text, which covers the
 * members and their order at once.
 */
#include "held_secure_store.h"
#include "standin_server.h"
#include "state/local/notification_settings_controller.h"
#include "stoat_client_fixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;
using zuvo::NotificationSettings;
using zuvo::NotificationSettingsController;

namespace {

const QString settingsKey = u"notification_settings"_s;
// Holds channel ids separated by commas. Each id without a level of its own becomes a channel at
// "none".
const QString legacyKey = u"muted_channels"_s;

QString jsonText(const NotificationSettings &settings)
{
    return QString::fromStdString(boost::json::serialize(settings.toJson()));
}

// Boost.JSON throws on malformed text, so this is for valid JSON only. Unreadable stored text is
// tested through the controller instead.
NotificationSettings parse(const QString &json)
{
    return NotificationSettings::fromJson(boost::json::parse(json.toStdString()));
}

// A controller over its own store with the given stored settings, a fixed
// local time and a stand-in server that records the reported sound flags.
struct Fixture
{
    // Members are destroyed in reverse order, so the controller goes first, then the client, then
    // the server and the storage they work with. Keep the controller last.
    zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
    // The clock reads this at each call, so a test can move the time after the controller has been
    // built.
    QTime now { 12, 0 };
    QList<bool> reportedSound;
    bool reportFails = false;
    zuvo::testing::StandinServer server;
    std::unique_ptr<zuvo::StoatClient> client;
    std::unique_ptr<NotificationSettingsController> controller;

    // A value left out leaves its key unseeded, as on a first start. With holdReads the fixture
    // comes back before the restore is done.
    explicit Fixture(const std::optional<QString> &stored = std::nullopt,
                     const std::optional<QString> &legacy = std::nullopt, bool holdReads = false)
    {
        if (!server.start())
            qFatal("stand-in server cannot listen");
        // The flag is noted before the reply is chosen, so a report that is answered with an error
        // still counts as sent.
        server.route("POST", u"/zuvo/push/heartbeat"_s,
                     [this](const zuvo::testing::StandinRequest &request) {
                         reportedSound.append(request.json.at("sound").as_bool());
                         return reportFails
                             ? zuvo::testing::StandinReply::error(500, "InternalError")
                             : zuvo::testing::StandinReply::empty();
                     });
        client = zuvo::testing::makeStandinClient(server.host());
        // The hold and the seeds must be in place before the controller is made, because its
        // restore reads them.
        held.store->holdReads = holdReads;
        if (stored)
            held.store->seed(settingsKey, *stored);
        if (legacy)
            held.store->seed(legacyKey, *legacy);
        // The lambda captures this, so the fixture must not be moved. The date is fixed, and only
        // the time of day varies.
        controller = std::make_unique<NotificationSettingsController>(
            held.storage, *client, [this] { return QDateTime(QDate(2024, 3, 1), now); });
        // While reads are held a restore cannot finish, so the test has to release them and wait
        // by itself.
        if (!holdReads)
            QVERIFY(zuvo::testing::waitUntilRestored(*controller));
    }
};

} // namespace

class TestNotificationSettingsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsJson()
    {
        // Pins the defaults: no levels, no window, sound and vibration on. The bounds are written
        // as null rather than left out.
        QCOMPARE(
            jsonText(NotificationSettings()),
            uR"({"server":{},"channel":{},"dndStart":null,"dndEnd":null,"sound":true,"vibration":true})"_s);

        // Shows how loosely a readable object is taken: 90.7 is cut to 90, the level 5 becomes the
        // text "5", and the missing flags fall back to true.
        const NotificationSettings read = parse(
            uR"({"channel":{"b":"all","a":"none","n":5},"server":{"s":"mentions"},"dndStart":90.7,"dndEnd":null})"_s);
        QCOMPARE(read.dndStart(), std::optional<int>(90));
        QCOMPARE(read.dndEnd(), std::nullopt);
        QVERIFY(read.soundEnabled());
        QVERIFY(read.vibrationEnabled());
        // Channels keep the order of the JSON, b before a, and are not sorted.
        QCOMPARE(read.channelLevel().keys(), (QStringList { u"b"_s, u"a"_s, u"n"_s }));
        QCOMPARE(read.channelLevel().value(u"n"_s), u"5"_s);
        QCOMPARE(
            jsonText(read),
            uR"({"server":{"s":"mentions"},"channel":{"b":"all","a":"none","n":"5"},"dndStart":90,"dndEnd":null,"sound":true,"vibration":true})"_s);

        // A bound given as none switches it off; others are copied.
        const NotificationSettings window = read.copyWith({ .dndEnd = std::optional<int>(420) });
        QCOMPARE(window.dndEnd(), std::optional<int>(420));
        QCOMPARE(window.dndStart(), std::optional<int>(90));
        // The bound is an optional inside an optional. The outer one says that a value is given,
        // and in_place fills it with an empty inner one, meaning "no bound". A plain nullopt would
        // leave the bound as it was.
        const NotificationSettings off
            = window.copyWith({ .dndStart = std::optional<std::optional<int>>(std::in_place) });
        QCOMPARE(off.dndStart(), std::nullopt);
        QCOMPARE(off.dndEnd(), std::optional<int>(420));
        QCOMPARE(off.serverLevel().value(u"s"_s), u"mentions"_s);
    }

    void unreadableStoredSettingsLeaveDefaults_data()
    {
        QTest::addColumn<QString>("stored");
        // One member of the wrong kind discards the whole object, so the valid level of channel
        // "c" is lost with it.
        QTest::newRow("sound as text") << uR"({"sound":"yes","channel":{"c":"none"}})"_s;
        QTest::newRow("server as array") << uR"({"server":["s"]})"_s;
        QTest::newRow("bound as text") << uR"({"dndStart":"5"})"_s;
        QTest::newRow("array") << uR"([1])"_s;
        QTest::newRow("not json") << u"nope"_s;
    }

    void unreadableStoredSettingsLeaveDefaults()
    {
        QFETCH(QString, stored);
        Fixture fixture(stored);
        QCOMPARE(jsonText(fixture.controller->state()), jsonText(NotificationSettings()));
        // The defaults stay in memory only; the unreadable text is not overwritten by the restore.
        QCOMPARE(fixture.held.store->stored(settingsKey), stored);
    }

    void effectiveLevel_data()
    {
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<QString>("spaceId");
        QTest::addColumn<QString>("expected");
        // The channel's own level comes first, then that of its space, then "all". So "loud" stays
        // at "all" although its space is at "none".
        QTest::newRow("channel over space") << u"loud"_s << u"quiet"_s << u"all"_s;
        QTest::newRow("space level") << u"plain"_s << u"picky"_s << u"mentions"_s;
        QTest::newRow("unknown space") << u"plain"_s << u"other"_s << u"all"_s;
        // A direct message has no space, so a null space id is passed and the fallback applies at
        // once.
        QTest::newRow("dm without level") << u"dm"_s << QString() << u"all"_s;
        QTest::newRow("dm with level") << u"muted-dm"_s << QString() << u"none"_s;
    }

    void effectiveLevel()
    {
        QFETCH(QString, channelId);
        QFETCH(QString, spaceId);
        QFETCH(QString, expected);
        Fixture fixture(
            uR"({"server":{"quiet":"none","picky":"mentions"},"channel":{"loud":"all","muted-dm":"none"}})"_s);
        QCOMPARE(fixture.controller->effectiveLevel(channelId, spaceId), expected);
    }

    void unreadAndBanner_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("mentioned");
        QTest::addColumn<bool>("inDnd");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("notifies");
        // "counts" is the answer of countUnread() and "notifies" that of shouldNotify(). The two
        // differ for an unknown level and inside the window.
        QTest::newRow("all") << u"all"_s << false << false << true << true;
        QTest::newRow("mentions, not mentioned")
            << u"mentions"_s << false << false << false << false;
        QTest::newRow("mentions, mentioned") << u"mentions"_s << true << false << true << true;
        // Even a mention does not get through "none".
        QTest::newRow("none") << u"none"_s << true << false << false << false;
        // A level that is not known still counts as unread but raises no banner.
        QTest::newRow("unknown level") << u"muted"_s << false << false << true << false;
        // The window holds back the banner only, so messages that arrive in it are still counted.
        QTest::newRow("all in dnd") << u"all"_s << true << true << true << false;
        QTest::newRow("mentions in dnd") << u"mentions"_s << true << true << true << false;
    }

    void unreadAndBanner()
    {
        QFETCH(QString, level);
        QFETCH(bool, mentioned);
        QFETCH(bool, inDnd);
        QFETCH(bool, counts);
        QFETCH(bool, notifies);
        // The level is set on the space and channel "c" has none, so each answer comes through the
        // space. The window runs from 1320 to 420, over midnight.
        Fixture fixture(uR"({"server":{"s":")"_s + level
                        + uR"("},"dndStart":1320,"dndEnd":420})"_s);
        // 23:30 is minute 1410, past the start at 1320. Noon is minute 720, which is neither past
        // the start nor before the end at 420.
        fixture.now = inDnd ? QTime(23, 30) : QTime(12, 0);
        QCOMPARE(fixture.controller->inDnd(), inDnd);
        QCOMPARE(fixture.controller->countUnread(u"c"_s, mentioned, u"s"_s), counts);
        QCOMPARE(fixture.controller->shouldNotify(u"c"_s, mentioned, u"s"_s), notifies);
    }

    void doNotDisturbWindow_data()
    {
        QTest::addColumn<std::optional<int>>("start");
        QTest::addColumn<std::optional<int>>("end");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("expected");
        // Bounds are minutes since midnight: 22 × 60 = 1320, 7 × 60 = 420, 9 × 60 = 540, 17 × 60 =
        // 1020 and 8 × 60 = 480.
        const std::optional<int> night22 = 1320, morning7 = 420, nine = 540, five = 1020,
                                 eight = 480;
        QTest::newRow("night 23:30") << night22 << morning7 << QTime(23, 30) << true;
        // A start later than the end means a window over midnight, which holds from the start on
        // or before the end. 06:59:59 falls in minute 419, so it is still inside.
        QTest::newRow("night 06:59:59") << night22 << morning7 << QTime(6, 59, 59) << true;
        QTest::newRow("night 00:00") << night22 << morning7 << QTime(0, 0) << true;
        // The end is exclusive and the start inclusive: 07:00 is outside, 22:00 inside.
        QTest::newRow("night 07:00") << night22 << morning7 << QTime(7, 0) << false;
        QTest::newRow("night 21:59") << night22 << morning7 << QTime(21, 59) << false;
        QTest::newRow("night 22:00") << night22 << morning7 << QTime(22, 0) << true;
        // With the start before the end both conditions must hold, so 540 up to 1019 is inside.
        QTest::newRow("day 09:00") << nine << five << QTime(9, 0) << true;
        QTest::newRow("day 16:59") << nine << five << QTime(16, 59) << true;
        QTest::newRow("day 17:00") << nine << five << QTime(17, 0) << false;
        QTest::newRow("day 08:59") << nine << five << QTime(8, 59) << false;
        // Equal bounds make an empty window, not one of a whole day.
        QTest::newRow("equal bounds") << eight << eight << QTime(8, 0) << false;
        // One missing bound is enough to switch the window off.
        QTest::newRow("no start") << std::optional<int>() << five << QTime(9, 0) << false;
        QTest::newRow("no end") << nine << std::optional<int>() << QTime(9, 0) << false;
    }

    void doNotDisturbWindow()
    {
        QFETCH(std::optional<int>, start);
        QFETCH(std::optional<int>, end);
        QFETCH(QTime, time);
        QFETCH(bool, expected);
        Fixture fixture;
        QVERIFY(QCoro::waitFor(fixture.controller->setDnd(start, end)));
        // Set after the window is stored, so inDnd() has to work out its answer at the time of the
        // call.
        fixture.now = time;
        QCOMPARE(fixture.controller->inDnd(), expected);
    }

    void legacyMutedListMigrates()
    {
        // The list "a,,b" covers three cases: "a" is new and becomes "none", the empty entry is
        // skipped, and "b" keeps the "all" it already has.
        Fixture fixture(uR"({"channel":{"b":"all"}})"_s, u"a,,b"_s);
        const NotificationSettings &settings = fixture.controller->state();
        QCOMPARE(settings.channelLevel().value(u"a"_s), u"none"_s);
        QCOMPARE(settings.channelLevel().value(u"b"_s), u"all"_s);
        QCOMPARE(fixture.controller->mutedChannels(), QStringList { u"a"_s });
        // The old list is emptied once merged. Otherwise a channel whose level is cleared later
        // would be muted again at the next start.
        QCOMPARE(fixture.held.store->stored(legacyKey), QString());
        const std::optional<QString> migrated = fixture.held.store->stored(settingsKey);
        // The merged settings are written back as well, so the new key alone now carries the muted
        // channel.
        QCOMPARE(migrated, jsonText(settings));

        // A second start finds nothing to migrate.
        fixture.held.store->writtenKeys.clear();
        NotificationSettingsController second(fixture.held.storage, *fixture.client);
        QVERIFY(zuvo::testing::waitUntilRestored(second));
        QCOMPARE(jsonText(second.state()), *migrated);
        QVERIFY(fixture.held.store->writtenKeys.isEmpty());
    }

    void legacyListWithKnownChannelsOnlyIsEmptied()
    {
        Fixture fixture(uR"({"channel":{"b":"mentions"}})"_s, u"b"_s);
        QCOMPARE(fixture.controller->state().channelLevel().value(u"b"_s), u"mentions"_s);
        // Only the old key is written. "b" already has a level, so the merge changes nothing and
        // the settings need no write.
        QCOMPARE(fixture.held.store->writtenKeys, QStringList { legacyKey });
        QCOMPARE(fixture.held.store->stored(legacyKey), QString());
    }

    void channelLevelRoundTripAndMutedSet()
    {
        Fixture fixture;
        // Attached after the restore, so it counts only the changes made below.
        QSignalSpy muted(fixture.controller.get(),
                         &NotificationSettingsController::mutedChannelsChanged);
        // Both objects are fetched before a level exists, and must pick up the later changes to
        // their own id.
        zuvo::NotificationLevel *c = fixture.controller->forChannel(u"c"_s);
        zuvo::NotificationLevel *s = fixture.controller->forSpace(u"s"_s);
        QSignalSpy cChanges(c, &zuvo::NotificationLevel::changed);
        QSignalSpy sChanges(s, &zuvo::NotificationLevel::changed);
        QVERIFY(QCoro::waitFor(fixture.controller->setServerLevel(u"s"_s, u"mentions"_s)));
        QVERIFY(QCoro::waitFor(fixture.controller->setChannelLevel(u"c"_s, u"none"_s)));
        QVERIFY(QCoro::waitFor(fixture.controller->setChannelLevel(u"d"_s, u"all"_s)));
        QCOMPARE(fixture.controller->mutedChannels(), QStringList { u"c"_s });
        // Of the three setters only "c" at "none" alters the muted set. A level on a space or
        // "all" on a channel does not signal.
        QCOMPARE(muted.count(), 1);
        QCOMPARE(c->level(), u"none"_s);
        QCOMPARE(s->level(), u"mentions"_s);
        // Each object signals once, for its own id, and stays quiet when "d" changes.
        QCOMPARE(cChanges.count(), 1);
        QCOMPARE(sChanges.count(), 1);
        // A space at "none" does not mute its channels in the set.
        QVERIFY(QCoro::waitFor(fixture.controller->setServerLevel(u"t"_s, u"none"_s)));
        QCOMPARE(muted.count(), 1);

        // Built over the same storage while the first controller still lives, so equal settings
        // prove that each change was written.
        NotificationSettingsController restored(fixture.held.storage, *fixture.client);
        QVERIFY(zuvo::testing::waitUntilRestored(restored));
        QCOMPARE(jsonText(restored.state()), jsonText(fixture.controller->state()));
        QCOMPARE(restored.mutedChannels(), QStringList { u"c"_s });

        // No value removes the channel's own level. "c" leaves the muted set, and its effective
        // level falls back to "mentions" from space "s".
        QVERIFY(QCoro::waitFor(fixture.controller->setChannelLevel(u"c"_s, std::nullopt)));
        QVERIFY(fixture.controller->mutedChannels().isEmpty());
        QCOMPARE(muted.count(), 2);
        QCOMPARE(fixture.controller->effectiveLevel(u"c"_s, u"s"_s), u"mentions"_s);
        QCOMPARE(c->level(), QString());
        QCOMPARE(cChanges.count(), 2);
        QCOMPARE(sChanges.count(), 1);
    }

    void changesBeforeRestoreBuildOnStoredSettings()
    {
        // Starts with reads held and both keys seeded, so the two setters run before anything has
        // been restored.
        Fixture fixture(uR"({"channel":{"x":"none"},"sound":false})"_s, u"y"_s, true);
        auto server = fixture.controller->setServerLevel(u"s"_s, u"mentions"_s);
        auto channel = fixture.controller->setChannelLevel(u"z"_s, u"all"_s);
        // Lets the event loop turn while the read is still held, so a setter that did not wait
        // would write over the stored settings.
        QTest::qWait(5);
        fixture.held.store->holdReads = false;
        QVERIFY(QCoro::waitFor(std::move(server)));
        QVERIFY(QCoro::waitFor(std::move(channel)));

        // The channel order tells the sequence: "x" from the stored settings, "y" from the old
        // list, then "z" from the setter. The stored sound flag survives too.
        const QString expected
            = uR"({"server":{"s":"mentions"},"channel":{"x":"none","y":"none","z":"all"},"dndStart":null,"dndEnd":null,"sound":false,"vibration":true})"_s;
        QCOMPARE(jsonText(fixture.controller->state()), expected);
        QCOMPARE(fixture.held.store->stored(settingsKey), expected);
    }

    void soundSettingIsReportedAfterTheWrite()
    {
        Fixture fixture;
        // The server answers the report with an error, and the setter must still succeed, because
        // its result speaks of the local write.
        fixture.reportFails = true;
        QVERIFY(QCoro::waitFor(fixture.controller->setSoundEnabled(false)));
        QVERIFY(!fixture.controller->state().soundEnabled());
        QVERIFY(fixture.held.store->stored(settingsKey)->contains(u"\"sound\":false"_s));
        // The report may arrive after the setter has finished, so the check is repeated until it
        // does or time runs out.
        QTRY_COMPARE(fixture.reportedSound, QList<bool> { false });

        // From here the write fails. The setter returns false and the new value stays in memory,
        // but no report may follow.
        fixture.held.store->failWrites = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"secure storage failed"_s));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"could not store notification_settings"_s));
        QVERIFY(!QCoro::waitFor(fixture.controller->setSoundEnabled(true)));
        QVERIFY(fixture.controller->state().soundEnabled());
        // A report sent after it arrives after any report of it would have.
        fixture.reportFails = false;
        QCoro::waitFor(fixture.client->pushHeartbeat(true, false));
        // The first entry is from the setter that succeeded, the second from the direct heartbeat.
        // A report after the failed write would have put a true between them.
        QCOMPARE(fixture.reportedSound, (QList<bool> { false, false }));
    }
};

QTEST_GUILESS_MAIN(TestNotificationSettingsController)
#include "tst_notification_settings_controller.moc"
