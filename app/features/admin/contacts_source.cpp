/*
 * Both coroutines complete without suspending, granting access and then yielding an empty list of
 * contacts.
 */
#include "features/admin/contacts_source.h"

namespace zuvo {

QCoro::Task<ContactsSource::Permission> DesktopContactsSource::requestPermission()
{
    co_return Permission::granted;
}

QCoro::Task<QList<DeviceContact>> DesktopContactsSource::readContacts()
{
    co_return QList<DeviceContact> {};
}

} // namespace zuvo
