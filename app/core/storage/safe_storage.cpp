/*
 * Serves keyed texts from the platform store until its first failed read or write, then from a map
 * that is saved to a protected file when a protector exists. Each handle holds a shared State, and
 * the public methods pass that pointer by value into static coroutines, so a running task keeps
 * the state alive even if its handle is gone. On the fallback path, ensureLoaded comes before any
 * use of the map, and a write ends with save. The switch copies nothing from the platform store
 * into the map.
 */
#include "core/storage/safe_storage.h"

#include "core/storage/data_protector.h"
#include "core/storage/file_saver.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/memory_secure_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <boost/json.hpp>
#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// Service name under which the values sit in the platform store.
constexpr auto keychainService = "ZUVONelu";

QString qstring(boost::json::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text form of a JSON value: strings as they are, numbers as written
// ("42", "1.5", "3.0"), anything else as JSON.
QString textOf(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return qstring(value.get_string());
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_: {
        char buffer[64];
        // to_chars writes no terminating zero, so the length comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
        QString text = QString::fromLatin1(buffer, result.ptr - buffer);
        // For example, 3.0 is written as "3" and becomes "3.0", while 1.5 has its point and 1e+30
        // its exponent already. The test for 'n' leaves "inf" and "nan" alone.
        if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
            text += ".0"_L1; // a fraction stays recognisable as one
        return text;
    }
    default:
        return qstring(boost::json::serialize(value));
    }
}

// A JSON object of texts; anything else, broken text included, is empty.
QHash<QString, QString> parseFallback(const QByteArray &bytes)
{
    QHash<QString, QString> values;
    boost::system::error_code error;
    const boost::json::value root = boost::json::parse(
        boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
    if (error || !root.is_object())
        return values;
    for (const auto &entry : root.get_object()) {
        // A null entry is left out, so its key later reads as absent rather than as the text
        // "null".
        if (!entry.value().is_null())
            values.insert(qstring(entry.key()), textOf(entry.value()));
    }
    return values;
}

QByteArray encodeFallback(const QHash<QString, QString> &values)
{
    boost::json::object object;
    // Each value is written as a JSON string, so a stored "42" comes back through the string case
    // of textOf. The number cases serve files that hold bare numbers.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    const std::string text = boost::json::serialize(object);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

struct SafeStorage::State
{
    std::shared_ptr<PlatformSecureStore> platform;
    std::shared_ptr<const DataProtector> protector;
    QString fallbackFilePath;

    // Set by switchToFallback and never cleared, so each later call on this state skips the
    // platform store.
    bool fallbackActive = false;
    bool fallbackLoaded = false;
    QHash<QString, QString> fallbackValues;

    QString filePath() const
    {
        return fallbackFilePath.isEmpty() ? SafeStorage::defaultFallbackFilePath()
                                          : fallbackFilePath;
    }

    void switchToFallback(const char *operation, const QString &key)
    {
        // Several tasks can be waiting on the platform store when it fails; only the first to
        // arrive here logs. The message names the key but leaves out the value.
        if (!fallbackActive)
            qWarning().noquote() << "secure storage failed to" << operation << key
                                 << "- using the fallback store for the rest of this run";
        fallbackActive = true;
    }

    // Loading and saving are synchronous on the UI thread, so the map is
    // loaded exactly once and saves never overlap: each one writes the map
    // as it stands, and the file ends with the latest state.
    void ensureLoaded()
    {
        if (fallbackLoaded)
            return;
        // Set before the early returns, so a missing or unreadable file is not tried again, and a
        // later call cannot replace values written to the map since.
        fallbackLoaded = true;
        if (!protector)
            return; // memory only: no file is read or written
        QFile file(filePath());
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        // Earlier versions wrote plain JSON text; the next save protects it.
        const std::optional<QByteArray> plain = protector->unprotect(bytes);
        // If unprotect gives nothing, the raw bytes are parsed instead; if they are not a JSON
        // object either, the map starts empty.
        fallbackValues = parseFallback(plain ? *plain : bytes);
    }

    // Writes the whole map, not just the changed key. Each failure throws SafeStorageError, and
    // the map in memory keeps its contents.
    void save() const
    {
        if (!protector)
            return;
        const std::optional<QByteArray> data = protector->protect(encodeFallback(fallbackValues));
        if (!data)
            throw SafeStorageError("cannot protect the fallback store");
        const QString path = filePath();
        // QSaveFile does not create missing folders; mkpath does, and also succeeds when the
        // folder already exists.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw SafeStorageError("cannot create the folder of the fallback store");
        QString error;
        if (!saveFile(path, *data, &error))
            throw SafeStorageError("cannot write the fallback store: " + error.toStdString());
    }
};

SafeStorage::SafeStorage()
{
    // Built once, on the first default construction, and then shared by each default handle.
    // Handles made from Backends never touch it.
    static const std::shared_ptr<State> processState = [] {
        auto state = std::make_shared<State>();
        state->platform
            = std::make_shared<KeychainSecureStore>(QString::fromLatin1(keychainService));
        state->protector = DataProtector::platform();
        return state;
    }();
    m_state = processState;
}

SafeStorage::SafeStorage(Backends backends) : m_state(std::make_shared<State>())
{
    m_state->platform = std::move(backends.platform);
    m_state->protector = std::move(backends.protector);
    m_state->fallbackFilePath = std::move(backends.fallbackFilePath);
}

SafeStorage SafeStorage::inMemory()
{
    // The null protector makes ensureLoaded and save return early, so no file is touched even if
    // the fallback becomes active.
    return SafeStorage(Backends { std::make_shared<MemorySecureStore>(), nullptr, {} });
}

QString SafeStorage::defaultFallbackFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + "/zuvo_safe_storage.json"_L1;
}

bool SafeStorage::fallbackActive() const
{
    return m_state->fallbackActive;
}

QCoro::Task<std::optional<QString>> SafeStorage::read(QString key) const
{
    return readTask(m_state, std::move(key));
}

QCoro::Task<void> SafeStorage::write(QString key, std::optional<QString> value) const
{
    return writeTask(m_state, std::move(key), std::move(value));
}

QCoro::Task<void> SafeStorage::deleteKey(QString key) const
{
    return writeTask(m_state, std::move(key), std::nullopt);
}

// The parameters are taken by value because a coroutine's frame keeps copies of them; references
// could dangle once the caller's expression ends.
QCoro::Task<std::optional<QString>> SafeStorage::readTask(std::shared_ptr<State> state, QString key)
{
    if (!state->fallbackActive) {
        bool failed = false;
        // An absent key is a normal answer and returns from here without a switch. Any exception,
        // whatever its type, leads to the fallback below.
        try {
            co_return co_await state->platform->read(key);
        } catch (...) {
            failed = true;
        }
        if (failed)
            state->switchToFallback("read", key);
    }
    state->ensureLoaded();
    const auto it = state->fallbackValues.constFind(key);
    co_return it == state->fallbackValues.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> SafeStorage::writeTask(std::shared_ptr<State> state, QString key,
                                         std::optional<QString> value)
{
    if (!state->fallbackActive) {
        bool failed = false;
        try {
            // key and value are passed as copies, so both are still intact for the fallback if
            // this write throws.
            co_await state->platform->write(key, value);
            co_return;
        } catch (...) {
            failed = true;
        }
        if (failed)
            state->switchToFallback("write", key);
    }
    // Loading assigns the whole map, so it has to come before the change below or it would wipe
    // that change out.
    state->ensureLoaded();
    if (value)
        state->fallbackValues.insert(key, *value);
    else
        state->fallbackValues.remove(key);
    // The map has changed already, so when save throws, the new value can still be read in this
    // process.
    state->save();
}

} // namespace zuvo
