#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace zuvo {

// One address-book entry; the phone number keys selection and matching.
struct DeviceContact
{
    QString name;
    QString phone;
};

// Where the invite page gets the address book from.
class ContactsSource
{
public:
    enum class Permission { granted, denied, permanentlyDenied };

    virtual ~ContactsSource() = default;
    virtual QCoro::Task<Permission> requestPermission() = 0;
    virtual QCoro::Task<QList<DeviceContact>> readContacts() = 0;
};

// The desktop has no address book: access is granted and it is empty.
class DesktopContactsSource : public ContactsSource
{
public:
    QCoro::Task<Permission> requestPermission() override;
    QCoro::Task<QList<DeviceContact>> readContacts() override;
};

} // namespace zuvo
