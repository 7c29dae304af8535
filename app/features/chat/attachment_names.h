#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace zuvo {

// What a file's name (and, for pictures, its first bytes) says about it.

// The content type the chat keeps locally for a file it uploads: pictures
// as "image/*", videos as "video/*", anything else as
// "application/octet-stream", by the extension after the last ".".
QString contentTypeForName(const QString &fileName);

// ".jpg", ".png", ".gif" or ".webp" from the picture's signature; else the
// name's own picture extension; else ".jpg".
QString sniffImageExtension(QByteArrayView bytes, const QString &fileName);

// "voicemsg_7s.m4a": the name a voice message travels under; the duration
// is read back from it by every client.
QString voiceMessageName(int seconds);
// The seconds of the first "voicemsg_<n>s" in the name; none without one.
std::optional<int> voiceMessageSeconds(const QString &fileName);

// "0:07", "1:15", "10:00".
QString minutesSeconds(qint64 seconds);

} // namespace zuvo
