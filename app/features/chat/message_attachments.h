#pragma once

#include "core/models/stoat_message.h"

#include <QSize>
#include <QVariantList>

namespace zuvo {

// A message's attachments as its row draws them below the text: the picture
// grid, then a chip for each video or other file. Audio files are left to
// the voice-message bubble.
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
    // Videos and other files in the message's order, each {id, filename,
    // video}.
    static QVariantList chips(const StoatMessage &message);
};

} // namespace zuvo
