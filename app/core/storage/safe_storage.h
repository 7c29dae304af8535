#pragma once

#include <QCoro/QCoroTask>
#include <QLatin1String>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuvo {

class DataProtector;
class PlatformSecureStore;

// Keys of the store; each key's value format belongs to the code that writes it.
namespace storage_keys {
inline constexpr QLatin1String sessionJson("session_json");
inline constexpr QLatin1String userPhone("user_phone");
inline constexpr QLatin1String selfPresence("self_presence");
inline constexpr QLatin1String instanceHost("instance_host");
inline constexpr QLatin1String pendingMessages("pending_messages");
inline constexpr QLatin1String channelDrafts("channel_drafts");
inline constexpr QLatin1String favoriteChannels("favorite_channels");
inline constexpr QLatin1String notificationSettings("notification_settings");
inline constexpr QLatin1String mutedChannels("muted_channels");
inline constexpr QLatin1String themeMode("theme_mode");
inline constexpr QLatin1String fontScale("font_scale");
inline constexpr QLatin1String complianceAgreedUgcV2("compliance_agreed_ugc_v2");
inline constexpr QLatin1String realnameVerified("realname_verified");
inline constexpr QLatin1String realnameNameMasked("realname_name_masked");
} // namespace storage_keys

// The fallback file could not be written (disk full, access denied).
class SafeStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Short texts under fixed keys, kept in the platform's secure store. When the
// platform store fails once, the process switches for good to a fallback:
// a map kept in memory and saved as "zuvo_safe_storage.json", protected with
// the operating system's per-user data protection. Where no such protection
// exists, the fallback writes no file.
//
// A SafeStorage is a handle: default-constructed handles all share the
// process-wide state; handles built from Backends share their own state.
class SafeStorage
{
public:
    struct Backends
    {
        std::shared_ptr<PlatformSecureStore> platform;
        std::shared_ptr<const DataProtector> protector; // null: fallback in memory only
        QString fallbackFilePath; // empty: defaultFallbackFilePath()
    };

    SafeStorage();
    explicit SafeStorage(Backends backends);

    // A store over a working in-memory platform store, with no file: for
    // tests and tools.
    static SafeStorage inMemory();

    // The value under the key, or none. Never fails.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    // Stores the value; none removes the key. Fails with SafeStorageError only
    // when the fallback file cannot be written (the value is then kept in
    // memory for the rest of the process).
    QCoro::Task<void> write(QString key, std::optional<QString> value) const;
    QCoro::Task<void> deleteKey(QString key) const;

    bool fallbackActive() const;

    // "zuvo_safe_storage.json" in the application's data folder.
    static QString defaultFallbackFilePath();

private:
    struct State;
    static QCoro::Task<std::optional<QString>> readTask(std::shared_ptr<State> state, QString key);
    static QCoro::Task<void> writeTask(std::shared_ptr<State> state, QString key,
                                       std::optional<QString> value);

    std::shared_ptr<State> m_state;
};

} // namespace zuvo
