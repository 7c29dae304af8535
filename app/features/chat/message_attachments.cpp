/*
 * Sorts a message's attachments into two lists for QML: pictures with their layout sizes, and
 * everything else with its kind. Both keep the message's order, and no attachment lands in both.
 * The sizes depend on how many pictures are shown, so pictures are collected first and measured
 * afterwards.
 */
#include "features/chat/message_attachments.h"

#include <QUrl>
#include <QVariantMap>

namespace zuvo {

namespace {

// A picture this device sent shows from its file until the server's copy
// is what the message holds.
QString localUrl(const StoatAttachment &picture)
{
    const std::optional<QString> &path = picture.localPath();
    // An empty address means there is no local file to show.
    return path && !path->isEmpty() ? QUrl::fromLocalFile(*path).toString() : QString();
}

} // namespace

QSize MessageAttachments::pictureBox(int shownCount)
{
    // A lone picture is shown larger than those of a grid.
    return shownCount <= 1 ? QSize(280, 320) : QSize(200, 200);
}

int MessageAttachments::decodeWidth(int shownCount)
{
    // A lone picture is decoded at 560 pixels wide, one in a grid at 400.
    return pictureBox(shownCount).width() * 2;
}

QVariantList MessageAttachments::pictures(const StoatMessage &message)
{
    QList<StoatAttachment> shown;
    for (const StoatAttachment &attachment : message.attachments()) {
        // The limit applies before the box is chosen: of six pictures four are shown, each in the
        // 200 by 200 box.
        if (attachment.isImage() && shown.size() < maxPictures)
            shown.append(attachment);
    }
    const QSize box = pictureBox(int(shown.size()));
    const int decode = decodeWidth(int(shown.size()));
    QVariantList cells;
    for (const StoatAttachment &picture : std::as_const(shown)) {
        cells.append(QVariantMap { { QStringLiteral("id"), picture.id() },
                                   { QStringLiteral("filename"), picture.filename() },
                                   { QStringLiteral("localUrl"), localUrl(picture) },
                                   { QStringLiteral("boxWidth"), box.width() },
                                   { QStringLiteral("boxHeight"), box.height() },
                                   { QStringLiteral("decodeWidth"), decode } });
    }
    return cells;
}

QVariantList MessageAttachments::chips(const StoatMessage &message)
{
    QVariantList chips;
    for (const StoatAttachment &attachment : message.attachments()) {
        // Pictures past the limit are skipped here too, so they do not come back as chips.
        if (attachment.isImage())
            continue;
        // Video is tested before audio, and whatever is neither becomes a plain file.
        const QString kind = attachment.isVideo() ? QStringLiteral("video")
            : attachment.isAudio()                ? QStringLiteral("audio")
                                                  : QStringLiteral("file");
        chips.append(QVariantMap { { QStringLiteral("id"), attachment.id() },
                                   { QStringLiteral("filename"), attachment.filename() },
                                   { QStringLiteral("kind"), kind } });
    }
    return chips;
}

} // namespace zuvo
