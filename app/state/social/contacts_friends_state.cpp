#include "state/social/contacts_friends_state.h"

namespace zuvo {

ContactsFriendsState::ContactsFriendsState(QList<StoatUser> users, OrderedMap<QString> phones,
                                           bool loading, std::optional<QString> error)
    : m_users(std::move(users)),
      m_phones(std::move(phones)),
      m_loading(loading),
      m_error(std::move(error))
{ }

QVariantList ContactsFriendsState::usersForViews() const
{
    QVariantList users;
    users.reserve(m_users.size());
    for (const StoatUser &user : m_users)
        users.append(QVariant::fromValue(user));
    return users;
}

QVariantMap ContactsFriendsState::phonesForViews() const
{
    QVariantMap phones;
    for (const auto &[userId, phone] : m_phones)
        phones.insert(userId, phone);
    return phones;
}

} // namespace zuvo
