/*
 * Holds the favourite channel ids as an ordered list and stores them as one comma-joined text.
 * Toggles wait at a gate until the restore has ended, then change a copy of the list, publish it
 * and write it.
 */
#include "state/local/favorite_channels_controller.h"

#include "state/fire_and_forget.h"
#include "state/local/stored_text.h"

#include <QPointer>

namespace zuvo {

FavoriteChannelsController::FavoriteChannelsController(SafeStorage storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{
    m_restore.close();
    restore();
}

QCoro::Task<void> FavoriteChannelsController::restore()
{
    QPointer<FavoriteChannelsController> self(this);
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::favoriteChannels);
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        QStringList favorites = stored->split(u',', Qt::SkipEmptyParts);
        // "a,,b,a" becomes a, b: the split drops the empty part and the first "a" stays. toggle()
        // removes a single occurrence, so a duplicate would survive being switched off.
        favorites.removeDuplicates();
        publish(std::move(favorites));
    }
    // Comes after the publish, so waiting toggles start from the stored list and do not overwrite
    // it.
    m_restore.open();
    if (self)
        Q_EMIT restored();
}

QCoro::Task<bool> FavoriteChannelsController::toggle(QString channelId)
{
    QPointer<FavoriteChannelsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    QStringList favorites = m_favorites;
    // removeOne() is false when the id is absent. With a, b, toggling "a" leaves b, and toggling
    // it again gives b, a.
    if (!favorites.removeOne(channelId))
        favorites.append(channelId);
    publish(favorites);
    co_return co_await writeStoredText(m_storage, storage_keys::favoriteChannels,
                                       favorites.join(u','));
}

void FavoriteChannelsController::publish(QStringList favorites)
{
    m_favorites = std::move(favorites);
    Q_EMIT stateChanged();
}

void FavoriteChannelsController::toggleFavorite(const QString &channelId)
{
    fireAndForget(toggle(channelId), QStringLiteral("favourite not saved: "));
}

} // namespace zuvo
