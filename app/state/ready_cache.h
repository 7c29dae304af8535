#pragma once

#include "core/ws/event_client.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace zuvo {

// The last Ready snapshot of each user, kept on disk so that the home screen
// can show the known spaces, channels and users before the link delivers a
// fresh one. Best effort in every direction: failures change nothing.
class ReadyCache
{
public:
    // Files go into the given folder; empty means defaultFolder().
    explicit ReadyCache(QString folder = {});

    // The application's data folder.
    static QString defaultFolder();

    // Only ids of letters, digits, "-" and "_" get a file: the id becomes
    // part of a file name.
    static bool isCacheableUserId(const QString &userId);

    // folder + "/ready_cache_" + id + ".json"; empty for an id without a file.
    QString filePath(const QString &userId) const;

    // Replaces the user's file with the text of a Ready frame as the link
    // received it. A save that is cut short leaves the previous file whole.
    void save(const QString &userId, QByteArrayView text) const;
    // The stored snapshot: the four lists of the stored frame, whatever
    // else it holds; none when there is no readable one.
    std::optional<ReadyData> load(const QString &userId) const;
    void remove(const QString &userId) const;

private:
    QString m_folder;
};

} // namespace zuvo
