#pragma once

#include <QObject>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// A role of a space. A smaller rank number is a higher role.
class StoatRole
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString colour READ qmlColour CONSTANT)
    Q_PROPERTY(qint64 rank READ rank CONSTANT)
    Q_PROPERTY(QString permissions READ permissions CONSTANT)

public:
    struct Fields
    {
        QString id;
        QString name;
        std::optional<QString> colour; // as the server stores it
        qint64 rank = 0;
        QString permissions = QStringLiteral("0"); // permission bits in decimal
    };

    StoatRole();
    explicit StoatRole(Fields fields);

    // The id comes from the caller: the key in the space's "roles" object or
    // the id of a create reply.
    static StoatRole fromJson(const QString &id, const boost::json::object &json);
    static StoatRole fromJson(const QString &id, const boost::json::value &json);
    boost::json::object toJson() const;

    const QString &id() const { return d->id; }
    const QString &name() const { return d->name; }
    const std::optional<QString> &colour() const { return d->colour; }
    qint64 rank() const { return d->rank; }
    const QString &permissions() const { return d->permissions; }
    const Fields &fields() const { return *d; }

    bool isSameAs(const StoatRole &other) const { return d == other.d; }

private:
    QString qmlColour() const { return d->colour.value_or(QString()); }

    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
