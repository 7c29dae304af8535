/*
 * Describes a channel group as a light handle to immutable fields, which QML reads through
 * constant properties.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>

namespace zuvo {

// A named group of channels inside a space.
class StoatCategory
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList channelIds READ channelIds CONSTANT)

public:
    struct Fields
    {
        QString id;
        // Repeated as the fallback in fromJson(); change both together.
        QString title = QStringLiteral("未命名分组");
        QStringList channelIds; // in display order
    };

    StoatCategory();
    explicit StoatCategory(Fields fields);

    static StoatCategory fromJson(const boost::json::object &json);
    static StoatCategory fromJson(const boost::json::value &json);
    boost::json::object toJson() const;

    const QString &id() const { return d->id; }
    const QString &title() const { return d->title; }
    const QStringList &channelIds() const { return d->channelIds; }
    // To alter a category, copy these fields, edit the copy and construct a new one.
    const Fields &fields() const { return *d; }

    // Compares identity, not content: copies match, but two parses of the same JSON do not.
    bool isSameAs(const StoatCategory &other) const { return d == other.d; }

private:
    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
