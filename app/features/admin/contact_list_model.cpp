/*
 * Filters a device's contacts by a search text and exposes the result as list rows. The full list,
 * the matched users and the query are kept apart from the visible rows, which are rebuilt whenever
 * contacts or query change. Selection is stored by phone number, not by row, so it survives
 * filtering.
 */
#include "features/admin/contact_list_model.h"

namespace zuvo {

ContactListModel::ContactListModel(QObject *parent) : QAbstractListModel(parent) { }

void ContactListModel::setContacts(QList<DeviceContact> contacts, QHash<QString, StoatUser> matched)
{
    m_contacts = std::move(contacts);
    m_matched = std::move(matched);
    refilter();
}

void ContactListModel::setQuery(const QString &query)
{
    m_query = query.toLower();
    refilter();
}

void ContactListModel::refilter()
{
    // The rows may change only between the begin and end calls, or views would hold stale indexes.
    beginResetModel();
    m_rows.clear();
    for (const DeviceContact &contact : std::as_const(m_contacts)) {
        // The query is already lower-cased, so the name is too: "AN" finds "Joanna". Numbers are
        // compared as stored, including spaces or dashes.
        if (m_query.isEmpty() || contact.name.toLower().contains(m_query)
            || contact.phone.contains(m_query))
            m_rows.append(contact);
    }
    endResetModel();
}

void ContactListModel::setSelected(const QSet<QString> &selected)
{
    m_selected = selected;
    // With no rows there is no valid index range to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), { SelectedRole });
}

QStringList ContactListModel::listedPhones() const
{
    QStringList phones;
    for (const DeviceContact &contact : m_rows)
        phones.append(contact.phone);
    return phones;
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DeviceContact &contact = m_rows[index.row()];
    switch (role) {
    case NameRole:
        return contact.name;
    case PhoneRole:
        return contact.phone;
    case RegisteredNameRole: {
        const auto user = m_matched.constFind(contact.phone);
        return user == m_matched.cend() ? QString() : user->username();
    }
    case SelectedRole:
        return m_selected.contains(contact.phone);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContactListModel::roleNames() const
{
    return { { NameRole, "name" },
             { PhoneRole, "phone" },
             { RegisteredNameRole, "registeredName" },
             { SelectedRole, "selected" } };
}

} // namespace zuvo
