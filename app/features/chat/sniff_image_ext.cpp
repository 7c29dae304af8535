/*
 * Picks a picture's file extension by comparing its leading bytes with known signatures, then by
 * looking up the name's ending in a fixed list, with a default last so that the result is never
 * empty.
 */
#include "features/chat/sniff_image_ext.h"

#include <QStringList>

namespace zuvo {

namespace {

bool sigAt(QByteArrayView bytes, QByteArrayView signature, qsizetype offset)
{
    // The size is tested first because sliced() needs a range inside the view: "WEBP" at offset 8
    // takes at least 12 bytes.
    return bytes.size() >= offset + signature.size()
        && bytes.sliced(offset, signature.size()) == signature;
}

} // namespace

QString sniffImageExt(QByteArrayView bytes, const QString &fileName)
{
    if (sigAt(bytes, "\xFF\xD8\xFF", 0))
        return QStringLiteral(".jpg");
    if (sigAt(bytes, "\x89PNG", 0))
        return QStringLiteral(".png");
    if (sigAt(bytes, "GIF8", 0))
        return QStringLiteral(".gif");
    // RIFF also wraps other formats, such as WAV, so the tag at offset 8 has to match too.
    if (sigAt(bytes, "RIFF", 0) && sigAt(bytes, "WEBP", 8))
        return QStringLiteral(".webp");
    static const QStringList known { QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                     QStringLiteral(".png"),  QStringLiteral(".gif"),
                                     QStringLiteral(".webp"), QStringLiteral(".heic"),
                                     QStringLiteral(".heif") };
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // The dot is kept to match the list: "a.b.HEIC" gives ".heic".
        const QString tail = fileName.mid(dot).toLower();
        if (known.contains(tail))
            return tail;
    }
    return QStringLiteral(".jpg");
}

} // namespace zuvo
