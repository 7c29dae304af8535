#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

class TextPool;

// The membership of one user in one space; keyed serverId + ":" + userId.
class StoatMember
{
    Q_GADGET
    Q_PROPERTY(QString serverId READ serverId CONSTANT)
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString nickname READ qmlNickname CONSTANT)
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
    Q_PROPERTY(QDateTime timeout READ qmlTimeout CONSTANT)
    Q_PROPERTY(bool canPublish READ canPublish CONSTANT)
    Q_PROPERTY(bool canReceive READ canReceive CONSTANT)

public:
    struct Fields
    {
        QString serverId;
        QString userId;
        std::optional<QString> nickname;
        QStringList roles; // role ids, in the member's order
        std::optional<QDateTime> timeout; // UTC
        bool canPublish = true;
        bool canReceive = true;
    };

    StoatMember();
    explicit StoatMember(Fields fields);

    // The space and role ids read through `pool`, when given, share its
    // texts.
    static StoatMember fromJson(const boost::json::object &json, TextPool *pool = nullptr);
    static StoatMember fromJson(const boost::json::value &json);

    const QString &serverId() const { return d->serverId; }
    const QString &userId() const { return d->userId; }
    const std::optional<QString> &nickname() const { return d->nickname; }
    const QStringList &roles() const { return d->roles; }
    const std::optional<QDateTime> &timeout() const { return d->timeout; }
    bool canPublish() const { return d->canPublish; }
    bool canReceive() const { return d->canReceive; }
    const Fields &fields() const { return *d; }

    // The key members are stored under: serverId + ":" + userId.
    QString key() const { return d->serverId + u':' + d->userId; }

    // A time-out that has not run out yet.
    bool isTimedOut() const;
    bool isTimedOut(const QDateTime &now) const;

    bool isSameAs(const StoatMember &other) const { return d == other.d; }

private:
    QString qmlNickname() const { return d->nickname.value_or(QString()); }
    QDateTime qmlTimeout() const { return d->timeout.value_or(QDateTime()); }

    std::shared_ptr<const Fields> d;
};

// An ISO-8601 date and time in UTC; none when the text does not parse.
std::optional<QDateTime> parseIsoDateTimeUtc(const QString &text);

} // namespace zuvo
