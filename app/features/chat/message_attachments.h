#pragma once

#include "core/models/stoat_message.h"

#include <QSize>
#include <QVariantList>

namespace zuvo {

// A message's attachments as its row draws them below the text: the picture
// grid, then each other attachment in the message's order: a video tile, a
// voice-message bubble for audio, a chip for any other file.
class MessageAttachments
{
public:
    // Pictures past this many are not shown.
    static constexpr int maxPictures = 4;

    // The box that each shown picture fits into, for that many pictures.
    static QSize pictureBox(int shownCount);
    // The widest a thumbnail is decoded: twice its box.
    static int decodeWidth(int shownCount);

    // The first pictures, each {id, filename, localUrl (the sent file's
    // address, else empty), boxWidth, boxHeight, decodeWidth}.
    static QVariantList pictures(const StoatMessage &message);
    // Every attachment but the pictures, in the message's order, each {id,
    // filename, kind: "video", "audio" or "file"}.
    static QVariantList chips(const StoatMessage &message);
};

} // namespace zuvo
