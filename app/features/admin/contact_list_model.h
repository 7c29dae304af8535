#pragma once

#include "core/models/stoat_user.h"
#include "features/admin/contacts_source.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The address book as the invite page lists it: the contacts that match
// the search (name or number holding the lower-cased query), each marked
// when a registered user has its number and when it is selected.
class ContactListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by InviteContactsState")

public:
    enum Role {
        NameRole = Qt::DisplayRole,
        PhoneRole = Qt::UserRole,
        RegisteredNameRole, // the matched user's name, empty when none
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit ContactListModel(QObject *parent = nullptr);

    void setContacts(QList<DeviceContact> contacts, QHash<QString, StoatUser> matched);
    void setQuery(const QString &query);
    void setSelected(const QSet<QString> &selected);

    const QList<DeviceContact> &contacts() const { return m_contacts; }
    // The numbers of the listed (filtered) contacts.
    QStringList listedPhones() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void refilter();

    QList<DeviceContact> m_contacts;
    QHash<QString, StoatUser> m_matched;
    QString m_query;
    QList<DeviceContact> m_rows;
    QSet<QString> m_selected;
};

} // namespace zuvo
