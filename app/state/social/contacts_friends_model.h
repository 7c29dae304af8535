#pragma once

#include "state/social/contacts_friends_state.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The matched address-book friends as the friends tab lists them, one row
// a user, in the state's order.
class ContactsFriendsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by ContactsFriendsController")

public:
    enum Role {
        UsernameRole = Qt::DisplayRole, // the user name
        UserRole = Qt::UserRole, // the whole StoatUser
        UserIdRole, // the user id
        PhoneRole, // the 11-digit phone number the user name carries; empty if none
    };
    Q_ENUM(Role)

    explicit ContactsFriendsModel(QObject *parent = nullptr);

    // A new match replaces every row.
    void setState(const ContactsFriendsState &state);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant value(const StoatUser &user, int role) const;

    ContactsFriendsState m_state;
};

} // namespace zuvo
