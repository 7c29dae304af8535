#pragma once

#include "core/models/stoat_user.h"
#include "state/social/contacts_friends_model.h"
#include "state/social/contacts_friends_state.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The address-book friends of the friends tab (`contactsFriendsProvider`).
// This build reads no address book: only the contact invitation page fills
// it, with the users the extension API matched.
class ContactsFriendsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")
    Q_PROPERTY(zuvo::ContactsFriendsState state READ state NOTIFY stateChanged)
    // The matched users, for the list.
    Q_PROPERTY(zuvo::ContactsFriendsModel *users READ users CONSTANT)

public:
    explicit ContactsFriendsController(QObject *parent = nullptr);

    const ContactsFriendsState &state() const { return m_state; }
    ContactsFriendsModel *users() const { return m_users; }

    // Publishes the users sorted by lower-cased user name, with the phone
    // number of each whose user name is "u" and 11 digits.
    void setMatched(QList<StoatUser> users);

    // The address-book sync: there is no address book to read here, so it
    // completes at once and changes nothing.
    Q_INVOKABLE void syncContacts() { }

Q_SIGNALS:
    void stateChanged();

private:
    ContactsFriendsState m_state;
    ContactsFriendsModel *m_users;
};

} // namespace zuvo
