#pragma once

#include "core/models/ordered_map.h"
#include "core/models/stoat_user.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace zuvo {

// The users found among the phone numbers of the device's address book.
// Immutable; every change publishes a new value.
class ContactsFriendsState
{
    Q_GADGET
    Q_PROPERTY(bool loading READ loading CONSTANT)
    // The empty text when there is no error.
    Q_PROPERTY(QString error READ errorForViews CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)

public:
    ContactsFriendsState() = default;
    ContactsFriendsState(QList<StoatUser> users, OrderedMap<QString> phones, bool loading = false,
                         std::optional<QString> error = std::nullopt);

    // The matched users, sorted by lower-cased user name.
    const QList<StoatUser> &users() const { return m_users; }
    // User id → the 11-digit phone number its user name carries.
    const OrderedMap<QString> &phones() const { return m_phones; }
    // An address-book match is running.
    bool loading() const { return m_loading; }
    // The message of a failed address-book sync. While there is one, the
    // friends tab does not start a sync by itself.
    const std::optional<QString> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }

private:
    QString errorForViews() const { return m_error.value_or(QString()); }

    QList<StoatUser> m_users;
    OrderedMap<QString> m_phones;
    bool m_loading = false;
    std::optional<QString> m_error;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::ContactsFriendsState)
