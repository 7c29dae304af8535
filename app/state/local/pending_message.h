#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>

namespace zuvo {

// A message whose sending failed and that waits in the offline queue. It is
// resent with the nonce of its first attempt, which is how the chat matches
// the server's echo to its local copy.
class PendingMessage
{
    Q_GADGET
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(QString nonce READ nonce CONSTANT)
    Q_PROPERTY(QStringList replies READ replies CONSTANT)
    Q_PROPERTY(QStringList attachmentIds READ attachmentIds CONSTANT)
    Q_PROPERTY(QString authorId READ authorId CONSTANT)

public:
    struct Fields
    {
        QString channelId;
        QString content; // as sent: mentions already encoded; may be empty
        QString nonce;
        QStringList replies; // ids of the replied messages, in order
        QStringList attachmentIds; // ids of uploaded attachments, in order
        // The signed-in user who wrote it: only that user's session resends
        // it. Empty for entries stored before the queue recorded authors;
        // the first user who flushes takes them over.
        QString authorId;
    };

    PendingMessage();
    explicit PendingMessage(Fields fields);

    // Strict texts and text lists: a member of another kind throws
    // JsonTypeError; missing members are empty.
    static PendingMessage fromJson(const boost::json::object &json);
    static PendingMessage fromJson(const boost::json::value &json);
    // The five keys in order, then "authorId" when the author is known.
    boost::json::object toJson() const;

    const QString &channelId() const { return d->channelId; }
    const QString &content() const { return d->content; }
    const QString &nonce() const { return d->nonce; }
    const QStringList &replies() const { return d->replies; }
    const QStringList &attachmentIds() const { return d->attachmentIds; }
    const QString &authorId() const { return d->authorId; }
    const Fields &fields() const { return *d; }

    PendingMessage withAuthorId(const QString &authorId) const;

private:
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
