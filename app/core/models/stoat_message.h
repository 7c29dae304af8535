#pragma once

#include "core/models/ordered_map.h"
#include "core/models/stoat_attachment.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// Emoji -> ids of the users who reacted, in the order the server gave them.
using StoatReactions = OrderedMap<QStringList>;

// A chat message, from the server or built locally by the composer (pending
// until the server accepts it, failed when sending did not succeed).
class StoatMessage
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    Q_PROPERTY(QString authorId READ authorId CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(QString editedAt READ qmlEditedAt CONSTANT)
    Q_PROPERTY(QString nonce READ qmlNonce CONSTANT)
    Q_PROPERTY(QStringList replies READ replies CONSTANT)
    Q_PROPERTY(QStringList mentions READ mentions CONSTANT)
    Q_PROPERTY(bool pinned READ pinned CONSTANT)
    Q_PROPERTY(QString systemType READ qmlSystemType CONSTANT)
    Q_PROPERTY(bool pending READ pending CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(QDateTime sentAt READ qmlSentAt CONSTANT)

public:
    struct Fields
    {
        QString id; // a ULID; "local-" + nonce for local messages
        QString channelId;
        QString authorId;
        QString content;
        std::optional<QString> editedAt; // as the server sent it
        std::optional<QString> nonce;
        QStringList replies; // message ids
        QStringList mentions; // user ids
        QList<StoatAttachment> attachments;
        StoatReactions reactions;
        bool pinned = false;
        std::optional<QString> systemType; // only on system messages
        bool pending = false;
        bool failed = false;
    };

    StoatMessage();
    explicit StoatMessage(Fields fields);

    static StoatMessage fromJson(const boost::json::object &json);
    static StoatMessage fromJson(const boost::json::value &json);

    // Never fails: anything but an object gives no reactions, and an entry
    // that is not an array gives its emoji an empty list.
    static StoatReactions parseReactions(const boost::json::value &json);

    // A new message with the given values; the others are kept.
    StoatMessage copyWith(std::optional<QString> content = std::nullopt,
                          std::optional<QString> editedAt = std::nullopt,
                          std::optional<bool> failed = std::nullopt,
                          std::optional<bool> pending = std::nullopt,
                          std::optional<bool> pinned = std::nullopt,
                          std::optional<StoatReactions> reactions = std::nullopt) const;

    const QString &id() const { return d->id; }
    const QString &channelId() const { return d->channelId; }
    const QString &authorId() const { return d->authorId; }
    const QString &content() const { return d->content; }
    const std::optional<QString> &editedAt() const { return d->editedAt; }
    const std::optional<QString> &nonce() const { return d->nonce; }
    const QStringList &replies() const { return d->replies; }
    const QStringList &mentions() const { return d->mentions; }
    const QList<StoatAttachment> &attachments() const { return d->attachments; }
    const StoatReactions &reactions() const { return d->reactions; }
    bool pinned() const { return d->pinned; }
    const std::optional<QString> &systemType() const { return d->systemType; }
    bool pending() const { return d->pending; }
    bool failed() const { return d->failed; }
    const Fields &fields() const { return *d; }

    // The time carried by the id; none for local messages.
    std::optional<QDateTime> sentAt() const;

    bool isSameAs(const StoatMessage &other) const { return d == other.d; }

private:
    QString qmlEditedAt() const { return d->editedAt.value_or(QString()); }
    QString qmlNonce() const { return d->nonce.value_or(QString()); }
    QString qmlSystemType() const { return d->systemType.value_or(QString()); }
    QDateTime qmlSentAt() const { return sentAt().value_or(QDateTime()); }

    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
