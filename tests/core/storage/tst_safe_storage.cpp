/*
 * Checks that stored values survive when the platform's secure store fails. A storage handle tries
 * the platform store first; after the first failure it switches to a fallback, a JSON file encoded
 * by a protector, and stays there. The fakes make both sides observable: one store can be told to
 * fail and counts its calls, one protector marks its output. Each test gets a new folder and
 * platform store, and sets the failure flag before the call it should affect. A second handle
 * built on the same store and path plays the next start of the program.
 */
#include "core/storage/data_protector.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/safe_storage.h"
#include "storage_test_utils.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <chrono>

using namespace Qt::Literals::StringLiterals;
using zuvo::SafeStorage;

namespace {

// A platform store that answers after a turn of the event loop and can be
// made to fail.
class FakePlatformStore final : public zuvo::MemorySecureStore
{
public:
    // Looked at after the delay, not when the call begins, so a test must let pending calls finish
    // before changing it.
    bool failing = false;
    // Counts reads and writes on entry, failed ones included, so an unchanged count shows that the
    // store was not asked.
    int calls = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++calls;
        // The pause lets several calls be under way at once, which the concurrency test relies on.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (failing)
            throw zuvo::PlatformStoreError("unavailable");
        // Successful calls use the in-memory base class, so values outlive a storage handle as
        // long as the store object is shared.
        co_return co_await MemorySecureStore::read(key);
    }

    QCoro::Task<void> write(QString key, std::optional<QString> value) override
    {
        ++calls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (failing)
            throw zuvo::PlatformStoreError("unavailable");
        co_await MemorySecureStore::write(key, value);
    }
};

// Reversible and recognisable, so tests can tell protected from plain bytes.
class FakeProtector final : public zuvo::DataProtector
{
public:
    static constexpr char mark[] = "PROTECTED:";

    std::optional<QByteArray> protect(const QByteArray &plain) const override
    {
        // Base64 keeps the plain text from showing up in the file, and the mark in front tells a
        // protected file from a plain one.
        return QByteArray(mark) + plain.toBase64();
    }

    std::optional<QByteArray> unprotect(const QByteArray &data) const override
    {
        // Data without the mark is refused, not passed through. That is how the plain legacy file
        // looks to the storage.
        if (!data.startsWith(mark))
            return std::nullopt;
        // sizeof also counts the closing zero byte: 11 - 1 = 10 characters to skip.
        return QByteArray::fromBase64(data.mid(qsizetype(sizeof mark) - 1));
    }
};

std::optional<QString> readNow(const SafeStorage &storage, const QString &key)
{
    // Waiting runs the event loop, without which the timer in the fake store would never fire.
    return QCoro::waitFor(storage.read(key));
}

void writeNow(const SafeStorage &storage, const QString &key, std::optional<QString> value)
{
    QCoro::waitFor(storage.write(key, std::move(value)));
}

// QCoro::waitFor does not pass exceptions on, so catch them inside.
QCoro::Task<bool> writeFailsWithStorageError(SafeStorage storage, QString key, QString value)
{
    try {
        co_await storage.write(key, value);
    } catch (const zuvo::SafeStorageError &) {
        co_return true;
    }
    co_return false;
}

} // namespace

class TestSafeStorage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder together with its files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_platform = std::make_shared<FakePlatformStore>();
    }

    void platformStoreRoundTrip()
    {
        const SafeStorage storage = makeStorage();
        writeNow(storage, u"session_json"_s, u"{\"token\":\"t\"}"_s);
        QCOMPARE(readNow(storage, u"session_json"_s), u"{\"token\":\"t\"}"_s);
        QCoro::waitFor(storage.deleteKey(u"session_json"_s));
        QCOMPARE(readNow(storage, u"session_json"_s), std::nullopt);
        QCOMPARE(readNow(storage, u"never_written"_s), std::nullopt);
        // As long as the platform store works, the fallback is neither active nor written to disk.
        QVERIFY(!storage.fallbackActive());
        QVERIFY(!QFile::exists(filePath()));
    }

    void failedReadSwitchesToFallbackForGood()
    {
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        // The failure does not reach the caller: the read is repeated on the fallback, which is
        // still empty.
        QCOMPARE(readNow(storage, u"instance_host"_s), std::nullopt); // fresh installation
        QVERIFY(storage.fallbackActive());

        m_platform->failing = false; // working again, but this run stays on the fallback
        const int callsBefore = m_platform->calls;
        writeNow(storage, u"instance_host"_s, u"chat.example.com"_s);
        QCOMPARE(readNow(storage, u"instance_host"_s), u"chat.example.com"_s);
        // Together with the empty platform store below, this shows that neither the write nor the
        // read went back to it.
        QCOMPARE(m_platform->calls, callsBefore);
        QVERIFY(m_platform->values().isEmpty());
        QCOMPARE(protectedFileContent(), QJsonText(R"({"instance_host":"chat.example.com"})"));

        // A copy of the handle shares the state.
        const SafeStorage copy = storage;
        QVERIFY(copy.fallbackActive());
        QCOMPARE(readNow(copy, u"instance_host"_s), u"chat.example.com"_s);
    }

    void failedWriteLandsInFallback()
    {
        const SafeStorage storage = makeStorage();
        writeNow(storage, u"a"_s, u"in platform"_s);
        m_platform->failing = true;
        // The write that discovers the failure must not lose its value; it is completed on the
        // fallback.
        writeNow(storage, u"b"_s, u"in fallback"_s);
        QVERIFY(storage.fallbackActive());
        QCOMPARE(readNow(storage, u"b"_s), u"in fallback"_s);
        // Values are not carried over from the platform store.
        QCOMPARE(readNow(storage, u"a"_s), std::nullopt);

        // The next run starts on the platform store and does not see them.
        m_platform->failing = false;
        // Shares the store and the file path but starts with fresh state. "b" exists only in the
        // fallback file, which is not consulted while the platform store works.
        const SafeStorage nextRun = makeStorage();
        QCOMPARE(readNow(nextRun, u"b"_s), std::nullopt);
        QCOMPARE(readNow(nextRun, u"a"_s), u"in platform"_s);
    }

    void concurrentFirstReadsShareOneFallback()
    {
        writeFile(FakeProtector().protect(R"({"k":"v"})").value());
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        // All three calls are started before any is waited for, so each meets the failing store on
        // its own. If each then loaded its own fallback, the write could save a file without "k";
        // the final content must hold both keys.
        auto first = storage.read(u"k"_s);
        auto second = storage.read(u"k"_s);
        auto third = storage.write(u"other"_s, u"x"_s);
        QCOMPARE(QCoro::waitFor(first), u"v"_s);
        QCOMPARE(QCoro::waitFor(second), u"v"_s);
        QCoro::waitFor(third);
        QCOMPARE(protectedFileContent(), QJsonText(R"({"k":"v","other":"x"})"));
    }

    void legacyPlainFileIsReadAndProtectedOnNextWrite()
    {
        // The old file is plain JSON without the protector's mark and may hold values that are not
        // strings.
        writeFile(fixture("legacy_fallback.json"));
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        QCOMPARE(readNow(storage, u"session_json"_s), u"{\"a\":1}"_s);
        QCOMPARE(readNow(storage, u"font_scale"_s), u"1.5"_s);
        // Values that are not strings come back as their JSON text. The number keeps its fraction,
        // "3.0" and not "3", and a list is returned as compact JSON.
        QCOMPARE(readNow(storage, u"whole"_s), u"3.0"_s);
        QCOMPARE(readNow(storage, u"count"_s), u"42"_s);
        QCOMPARE(readNow(storage, u"flag"_s), u"true"_s);
        QCOMPARE(readNow(storage, u"list"_s), u"[1,\"x\"]"_s);
        QCOMPARE(readNow(storage, u"gone"_s), std::nullopt);
        QCOMPARE(readNow(storage, u"名字"_s), u"值"_s);

        // A single write rewrites the whole file in protected form, so the older entries must be
        // carried along with the new key.
        writeNow(storage, u"theme_mode"_s, u"dark"_s);
        const QByteArray bytes = fileBytes();
        QVERIFY(bytes.startsWith(FakeProtector::mark));
        QCOMPARE(protectedFileContent(),
                 QJsonText(fixture("legacy_fallback_resaved.json").constData()));
    }

    void unreadableFileCountsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("array") << QByteArray("[\"k\",\"v\"]");
        QTest::newRow("number") << QByteArray("42");
        // The closing brace is missing, so the pair inside must not be salvaged from the broken
        // text.
        QTest::newRow("broken text") << QByteArray("{\"k\": \"v\"");
        QTest::newRow("empty") << QByteArray();
        // Here the protector succeeds and only the JSON inside has the wrong shape, so the check
        // after decoding is needed too.
        QTest::newRow("protected array") << FakeProtector().protect("[1]").value();
        // The length is given because the third byte is zero and would otherwise end the data
        // after two bytes.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01", 4);
    }

    void unreadableFileCountsAsEmpty()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        QCOMPARE(readNow(storage, u"k"_s), std::nullopt);
        QCOMPARE(fileBytes(), content); // left alone until the next save
        writeNow(storage, u"k"_s, u"v"_s);
        QCOMPARE(protectedFileContent(), QJsonText(R"({"k":"v"})"));
    }

    void removingAbsentKeyStillSaves()
    {
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        QVERIFY(!QFile::exists(filePath()));
        // Deleting is also a write: it finds the platform failing, switches to the fallback and
        // saves an empty object even though nothing was removed.
        QCoro::waitFor(storage.deleteKey(u"missing"_s));
        QVERIFY(storage.fallbackActive());
        QCOMPARE(protectedFileContent(), QJsonText("{}"));
    }

    void fileWriteFailureReachesCallerAndKeepsValue()
    {
        // The folder of the file is a plain file, so nothing can be written.
        QFile blocker(m_dir->filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_platform->failing = true;
        const SafeStorage storage(
            SafeStorage::Backends { m_platform, std::make_shared<FakeProtector>(),
                                    m_dir->filePath(u"blocker/store.json"_s) });
        QVERIFY(QCoro::waitFor(writeFailsWithStorageError(storage, u"k"_s, u"v"_s)));
        // The value was put in memory before the save failed, so this run can still read it
        // although the caller was told of the error.
        QCOMPARE(readNow(storage, u"k"_s), u"v"_s);
    }

    // A full disk fails the write and leaves the stored file whole, so the
    // next start still has every earlier value.
    void fullDiskKeepsTheStoredFile()
    {
        ZUVO_REQUIRE_FILE_SIZE_LIMIT();
        m_platform->failing = true;
        const SafeStorage storage = makeStorage();
        writeNow(storage, u"session"_s, u"kept"_s);
        const QByteArray before = fileBytes();
        {
            // The limit lives in its own scope, around the failing write only. The draft's 6000
            // characters exceed 4096 bytes even before base64 makes them longer.
            const zuvo::testing::FileSizeLimit fullDisk(4096);
            QVERIFY(QCoro::waitFor(
                writeFailsWithStorageError(storage, u"draft"_s, QString(6000, u'd'))));
        }
        QCOMPARE(fileBytes(), before);
        // A new handle is needed to prove what is on disk, since the old one may answer from
        // memory. The platform store is still failing, so this one reads the file.
        const SafeStorage nextStart = makeStorage();
        QCOMPARE(readNow(nextStart, u"session"_s), u"kept"_s);
    }

    void withoutProtectionFallbackStaysInMemory()
    {
        // A plain file that would be readable as a legacy one. Getting nothing for "k" therefore
        // shows that without a protector the file is not even read, and the last check that it is
        // not written.
        writeFile(R"({"k":"from disk"})");
        m_platform->failing = true;
        const SafeStorage storage(SafeStorage::Backends { m_platform, nullptr, filePath() });
        QCOMPARE(readNow(storage, u"k"_s), std::nullopt);
        writeNow(storage, u"k"_s, u"v"_s);
        QCOMPARE(readNow(storage, u"k"_s), u"v"_s);
        QCOMPARE(fileBytes(), QByteArray(R"({"k":"from disk"})"));
    }

    // Windows protects the fallback file for the user with DPAPI; Linux has
    // nothing comparable, so its fallback stays in memory.
    void platformProtectionKeepsFallbackForTheUser()
    {
        const std::shared_ptr<const zuvo::DataProtector> protector
            = zuvo::DataProtector::platform();
#ifdef Q_OS_WIN
        QVERIFY(protector);
        const QByteArray plain("{\"session\":\"secret-token\"}");
        const std::optional<QByteArray> sealed = protector->protect(plain);
        QVERIFY(sealed);
        QVERIFY(!sealed->contains("secret-token"));
        QCOMPARE(protector->unprotect(*sealed), plain);
        QByteArray tampered = *sealed;
        // Changing one byte must make decoding fail as a whole and not return altered text.
        tampered[tampered.size() - 1] = char(tampered.back() ^ 0x5a);
        QCOMPARE(protector->unprotect(tampered), std::nullopt);
        QCOMPARE(protector->unprotect(plain), std::nullopt);

        m_platform->failing = true;
        const SafeStorage storage(SafeStorage::Backends { m_platform, protector, filePath() });
        writeNow(storage, u"session"_s, u"secret-token"_s);
        QVERIFY(!fileBytes().isEmpty());
        QVERIFY(!fileBytes().contains("secret-token"));
        // The platform store still fails, so the value can only come from the protected file.
        const SafeStorage nextStart(SafeStorage::Backends { m_platform, protector, filePath() });
        QCOMPARE(readNow(nextStart, u"session"_s), u"secret-token"_s);
#else
        QVERIFY(!protector);
#endif
    }

    void defaultHandlesShareProcessState()
    {
        // Only the last path segment is compared, which keeps the test independent of the
        // machine's folders.
        QCOMPARE(SafeStorage::defaultFallbackFilePath().section(u'/', -1),
                 u"zuvo_safe_storage.json"_s);
        const SafeStorage inMemory = SafeStorage::inMemory();
        writeNow(inMemory, u"k"_s, u"v"_s);
        QCOMPARE(readNow(inMemory, u"k"_s), u"v"_s);
        // Keeping values in memory by choice is not reported as a fallback.
        QVERIFY(!inMemory.fallbackActive());
    }

private:
    // Compares JSON by value, not by spelling.
    struct QJsonText
    {
        explicit QJsonText(const char *text) : value(boost::json::parse(text)) { }
        explicit QJsonText(boost::json::value v) : value(std::move(v)) { }
        // Object members are compared without regard to their order, so the storage may write keys
        // in any sequence.
        bool operator==(const QJsonText &other) const { return value == other.value; }
        boost::json::value value;
    };
    // Qt Test finds this through the argument type to print both sides of a failed comparison. It
    // frees the result with delete[], which is why the text is copied with qstrdup.
    friend char *toString(const QJsonText &json)
    {
        return qstrdup(boost::json::serialize(json.value).c_str());
    }

    static QByteArray fixture(const char *name)
    {
        QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/storage/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString filePath() const
    {
        return m_dir->filePath(u"zuvo_safe_storage.json"_s);
    }

    // Each call builds independent state over the same platform store and file, so calling it
    // twice in a test acts like a restart.
    SafeStorage makeStorage() const
    {
        return SafeStorage(
            SafeStorage::Backends { m_platform, std::make_shared<FakeProtector>(), filePath() });
    }

    void writeFile(const QByteArray &content) const
    {
        // The file is closed on return, so its bytes are on disk before a storage reads them.
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray fileBytes() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QJsonText protectedFileContent() const
    {
        const std::optional<QByteArray> plain = FakeProtector().unprotect(fileBytes());
        // A missing or unprotected file gives JSON null, which differs from every expected object,
        // so a file saved as plain text fails the comparison.
        if (!plain)
            return QJsonText(boost::json::value(nullptr));
        return QJsonText(boost::json::parse(plain->toStdString()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the storages under test, so a test can make the store fail after a handle was
    // built.
    std::shared_ptr<FakePlatformStore> m_platform;
};

// The timers need an event loop but no window, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSafeStorage)
#include "tst_safe_storage.moc"
