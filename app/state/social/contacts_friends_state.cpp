/*
 * Moves the list, the map and the error text into members that have no setters.
 */
#include "state/social/contacts_friends_state.h"

namespace zuvo {

ContactsFriendsState::ContactsFriendsState(QList<StoatUser> users, OrderedMap<QString> phones,
                                           bool loading, std::optional<QString> error)
    : m_users(std::move(users)),
      m_phones(std::move(phones)),
      m_loading(loading),
      m_error(std::move(error))
{ }

} // namespace zuvo
