#pragma once

#include "core/models/stoat_message.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace zuvo {

class ChatViewState;

// The pictures of a message as files: saving them where the user chooses,
// and putting the first one on the clipboard. Works from the message's
// attachments alone (every picture, also those the grid does not show).
class MessagePictures : public QObject
{
    Q_OBJECT

public:
    MessagePictures(ChatViewState &view, QObject *parent = nullptr);

    // One picture with its notices; several one after another, each asking
    // where to go, with one summary at the end.
    QCoro::Task<void> saveAll(StoatMessage message);
    // Downloads a picture and saves it through the save dialog; true when a
    // file was written. Notices only when asked for.
    QCoro::Task<bool> saveOne(QString url, QString fileName, bool notices);
    // The first picture onto the clipboard: its local file when it still
    // exists, else a download.
    QCoro::Task<void> copyFirst(StoatMessage message);

private:
    QString urlOf(const StoatAttachment &attachment) const;

    ChatViewState &m_view;
};

} // namespace zuvo
