#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>

namespace zuvo {

// A signed-in session as the sign-in replies give it. The token is a secret:
// it is never written to logs.
class Session
{
public:
    struct Fields
    {
        QString id;
        QString userId;
        QString token;
        QString name; // the session's friendly name
    };

    Session();
    explicit Session(Fields fields);

    static Session fromJson(const boost::json::object &json);
    static Session fromJson(const boost::json::value &json);
    boost::json::object toJson() const;

    const QString &id() const { return d->id; }
    const QString &userId() const { return d->userId; }
    const QString &token() const { return d->token; }
    const QString &name() const { return d->name; }
    const Fields &fields() const { return *d; }

    // Objects have no value equality; this tells whether two handles share
    // one object.
    bool isSameAs(const Session &other) const { return d == other.d; }

private:
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
