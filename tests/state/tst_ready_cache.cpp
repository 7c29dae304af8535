/*
 * Checks how snapshots are kept on disk, one file for each user id, by saving text, loading it
 * back and comparing the parsed result. Most cases work in a temporary folder of their own, so no
 * state passes between them. Some go through save and load, while others write the file by hand to
 * feed load content that save was never given. Together they fix three rules: which ids get a
 * file, what survives a failed save, and which content counts as no snapshot.
 */
#include "standin_events.h"
#include "state/ready_cache.h"
#include "storage_test_utils.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

using zuvo::ReadyCache;
using zuvo::ReadyData;
namespace json = boost::json;

class TestReadyCache : public QObject
{
    Q_OBJECT

private slots:
    // Accepted ids hold ASCII letters, digits, dashes and underscores. The id becomes part of a
    // file name, so separators and dots are refused: "../../x" would otherwise lead out of the
    // cache folder.
    void onlyPlainIdsGetAFile_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("cacheable");
        QTest::newRow("ulid") << QStringLiteral("01HUSERALICE0000000000000") << true;
        QTest::newRow("dash and underscore") << QStringLiteral("a-b_C9") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent folder") << QStringLiteral("../../x") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("dot") << QStringLiteral("a.b") << false;
        QTest::newRow("space") << QStringLiteral("a b") << false;
        QTest::newRow("non-latin letter") << QStringLiteral("用户") << false;
    }
    void onlyPlainIdsGetAFile()
    {
        QFETCH(QString, userId);
        QFETCH(bool, cacheable);
        QTemporaryDir dir;
        ReadyCache cache(dir.path());
        QCOMPARE(ReadyCache::isCacheableUserId(userId), cacheable);
        // A refused id has an empty path, so callers can tell it from a usable one without asking
        // isCacheableUserId first.
        QCOMPARE(cache.filePath(userId).isEmpty(), !cacheable);

        // Called for refused ids as well: save has to ignore them quietly, and load has to answer
        // as if nothing was stored.
        cache.save(userId, R"({"users":[{"_id":"u"}]})");
        QCOMPARE(cache.load(userId).has_value(), cacheable);
        // Nothing is written anywhere else.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
                 cacheable ? 1 : 0);
    }

    // The file holds the frame as the link received it; files of earlier
    // versions hold the four lists alone. Either gives the same snapshot.
    void keepsTheSnapshotAsItWas_data()
    {
        QTest::addColumn<QByteArray>("text");
        const json::object frame = zuvo::testing::sampleReadyFrame();
        json::object lists;
        // Copies the four lists and leaves out the rest of the frame, such as its type. at()
        // throws on a missing key, so the sample frame must hold all four.
        for (const char *key : { "users", "servers", "channels", "members" })
            lists[key] = frame.at(key);
        QTest::newRow("frame as sent") << zuvo::testing::frameText(frame).toUtf8();
        QTest::newRow("earlier file") << zuvo::testing::frameText(lists).toUtf8();
    }
    void keepsTheSnapshotAsItWas()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        // None of these folders exists yet, so save has to create the whole chain before it can
        // write.
        ReadyCache cache(dir.path() + QStringLiteral("/not/yet/there"));
        const QString id = QStringLiteral("01HUSERALICE0000000000000");
        const ReadyData ready = ReadyData::fromJson(zuvo::testing::sampleReadyFrame());

        cache.save(id, text);
        const QString path = cache.filePath(id);
        QCOMPARE(path,
                 dir.path()
                     + QStringLiteral("/not/yet/there/ready_cache_01HUSERALICE0000000000000.json"));
        {
            // Closed again: Windows replaces no file that is open.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compared byte for byte: the text is stored as given, not parsed and written out
            // again.
            QCOMPARE(file.readAll(), text);
        }

        const auto loaded = cache.load(id);
        QVERIFY(loaded);
        // Both rows are compared with the parsed full frame, so leaving out the frame's other keys
        // must make no difference to the snapshot.
        QVERIFY(*loaded == ready);

        // A later save replaces the file whole.
        ReadyData smaller;
        // Only servers is filled. If a save merged with the old file, the earlier users, channels
        // or members would still be there and the comparison would fail.
        smaller.servers.append(json::object { { "_id", "s" } });
        cache.save(id, R"({"type":"Ready","servers":[{"_id":"s"}]})");
        QVERIFY(*cache.load(id) == smaller);

        cache.remove(id);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!cache.load(id));
    }

    // A save that does not fit leaves the previous snapshot readable.
    void fullDiskKeepsThePreviousSnapshot()
    {
        ZUVO_REQUIRE_FILE_SIZE_LIMIT();
        QTemporaryDir dir;
        ReadyCache cache(dir.path());
        const QString id = QStringLiteral("01HUSERALICE0000000000000");
        ReadyData small;
        small.servers.append(json::object { { "_id", "s" } });
        cache.save(id, R"({"servers":[{"_id":"s"}]})");

        json::array users;
        // 200 names of 40 characters are 8000 bytes before any JSON around them, well above the
        // 4096 byte limit set below.
        for (int i = 0; i < 200; ++i)
            users.push_back(json::object { { "_id", "u" + std::to_string(i) },
                                           { "username", std::string(40, 'x') } });
        const QByteArray big = zuvo::testing::frameText({ { "users", users } }).toUtf8();
        QVERIFY(big.size() > 4096);
        {
            // The limit object lives for this block alone, so the load that follows runs after it
            // is gone. The small snapshot was saved before it, and therefore fits.
            const zuvo::testing::FileSizeLimit fullDisk(4096);
            cache.save(id, big);
        }
        const auto loaded = cache.load(id);
        QVERIFY(loaded);
        // Equality with the small snapshot rules out both a truncated new file and a partly
        // overwritten old one.
        QVERIFY(*loaded == small);
    }

    // Three ways to be unusable: text cut off in the middle, valid JSON whose top level is no
    // object, and an object in which a list has the wrong type. One wrong list is enough to refuse
    // the whole file.
    void unreadableFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"users\": [");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("servers as object") << QByteArray(R"({"servers": {}})");
    }
    void unreadableFilesGiveNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        ReadyCache cache(dir.path());
        // Written directly, past save, at the path the cache itself would read. The temporary
        // folder already exists, so open needs no preparation.
        QFile file(cache.filePath(QStringLiteral("u1")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(!cache.load(QStringLiteral("u1")));
    }

    // A list that is null or absent counts as empty and does not spoil the file, unlike a list of
    // another type. Of the two member entries, a bare number and an object, one remains.
    void missingArraysAreEmpty()
    {
        QTemporaryDir dir;
        ReadyCache cache(dir.path());
        QFile file(cache.filePath(QStringLiteral("u1")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"users": null, "members": [1, {"_id": {"server": "s", "user": "u"}}]})");
        file.close();
        const auto loaded = cache.load(QStringLiteral("u1"));
        QVERIFY(loaded);
        QVERIFY(loaded->users.isEmpty() && loaded->servers.isEmpty() && loaded->channels.isEmpty());
        QCOMPARE(loaded->members.size(), 1);
    }

    // A cache built without a folder falls back to the application's data location. Only the path
    // is compared and nothing is saved, so the real folder gets no test file.
    void livesInTheApplicationDataFolder()
    {
        QCOMPARE(ReadyCache().filePath(QStringLiteral("u1")),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                     + QStringLiteral("/ready_cache_u1.json"));
    }
};

QTEST_GUILESS_MAIN(TestReadyCache)
#include "tst_ready_cache.moc"
