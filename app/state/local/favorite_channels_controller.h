#pragma once

#include "core/storage/safe_storage.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The channels marked as favourites (`favoriteChannelsProvider`): a set of
// channel ids in the order they were added, stored comma-joined under
// "favorite_channels".
class FavoriteChannelsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(QStringList state READ state NOTIFY stateChanged)

public:
    // Starts restoring at once; toggles made before the restore ends wait
    // for it.
    explicit FavoriteChannelsController(SafeStorage storage, QObject *parent = nullptr);

    const QStringList &state() const { return m_favorites; }
    bool contains(const QString &channelId) const { return m_favorites.contains(channelId); }
    bool isRestored() const { return m_restore.isOpen(); }

    // Removes the id when it is a favourite, else adds it at the end;
    // publishes, then writes. False when the write failed.
    QCoro::Task<bool> toggle(QString channelId);
    // The same, started from a screen without waiting.
    Q_INVOKABLE void toggleFavorite(const QString &channelId);

Q_SIGNALS:
    void stateChanged();
    void restored();

private:
    QCoro::Task<void> restore();
    void publish(QStringList favorites);

    SafeStorage m_storage;
    RestoreGate m_restore;
    QStringList m_favorites;
};

} // namespace zuvo
