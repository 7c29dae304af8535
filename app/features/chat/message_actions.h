#pragma once

#include "core/models/stoat_message.h"
#include "features/chat/message_menu.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class ChatViewState;
class MessagePictures;

// What a user does to a loaded message from its action menu: pin or unpin
// (shown at once, put back when refused), delete, forward to another
// channel, copy its text, first picture or link, report it and save its
// pictures. Answers change the list only while the view still shows the
// channel they were asked for.
class MessageActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chat view owns its message actions")

public:
    MessageActions(ChatViewState &view, QObject *parent = nullptr);

    // The header and entries of the message's menu; no entries when the
    // message is not loaded.
    Q_INVOKABLE zuvo::MessageMenu menu(const QString &messageId) const;

    Q_INVOKABLE void togglePin(const QString &messageId);
    // After the user confirmed.
    Q_INVOKABLE void deleteMessage(const QString &messageId);
    Q_INVOKABLE void forwardTo(const QString &channelId, const QString &messageId);
    // The text as stored, or the first picture when there is no text.
    Q_INVOKABLE void copy(const QString &messageId);
    Q_INVOKABLE void copyLink(const QString &messageId);
    Q_INVOKABLE void report(const QString &messageId);
    // The share flow for the message, its sheet anchored at the item.
    Q_INVOKABLE void share(const QString &messageId, QQuickItem *anchor);
    Q_INVOKABLE void saveImages(const QString &messageId);

    QCoro::Task<void> togglePinNow(QString messageId);
    QCoro::Task<void> deleteNow(QString messageId);
    QCoro::Task<void> forwardNow(QString channelId, QString messageId);
    QCoro::Task<void> copyNow(QString messageId);
    MessagePictures *pictures() const { return m_pictures; }

    // The text a copy puts on the clipboard: the content as stored, or for
    // a message of files alone their names, one a line, rather than nothing.
    static QString copiedText(const StoatMessage &message);
    // "https://" + host + "/app/channel/" + channel + "/" + message.
    static QString messageLink(const QString &host, const QString &channelId,
                               const QString &messageId);

private:
    std::optional<StoatMessage> loaded(const QString &messageId) const;

    ChatViewState &m_view;
    MessagePictures *m_pictures;
};

} // namespace zuvo
