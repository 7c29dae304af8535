#include "state/ready_cache.h"

#include "core/storage/file_saver.h"
#include "core/ws/ready_frame_reader.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <boost/json/parse.hpp>

namespace zuvo {

ReadyCache::ReadyCache(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{ }

QString ReadyCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool ReadyCache::isCacheableUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (const QChar c : userId) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

QString ReadyCache::filePath(const QString &userId) const
{
    if (!isCacheableUserId(userId) || m_folder.isEmpty())
        return {};
    return m_folder + QStringLiteral("/ready_cache_") + userId + QStringLiteral(".json");
}

void ReadyCache::save(const QString &userId, QByteArrayView text) const
{
    const QString path = filePath(userId);
    if (path.isEmpty() || !QDir().mkpath(m_folder))
        return;
    // Written beside the file and renamed over it, so overlapping saves
    // never mix and the last one wins.
    // A failed save keeps the previous file: the cache is only a head start.
    saveFile(path, text);
}

std::optional<ReadyData> ReadyCache::load(const QString &userId) const
{
    const QString path = filePath(userId);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // Read as the link reads a Ready: its members kept as text.
    std::optional<SplitFrame> split = splitReadyFrame(text, {});
    if (!split) {
        boost::system::error_code error;
        boost::json::value value = boost::json::parse(text, error);
        if (error || !value.is_object())
            return std::nullopt;
        split = SplitFrame { std::move(value.get_object()), {} };
    }
    try {
        return std::move(*split).toReadyData();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void ReadyCache::remove(const QString &userId) const
{
    const QString path = filePath(userId);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace zuvo
