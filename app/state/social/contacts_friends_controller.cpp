#include "state/social/contacts_friends_controller.h"

#include "core/models/whole_text.h"

#include <QRegularExpression>
#include <algorithm>

namespace zuvo {

namespace {

// A user name made of "u" and an 11-digit phone number.
const WholeText phoneUsername(QStringLiteral("u([0-9]{11})"));

} // namespace

ContactsFriendsController::ContactsFriendsController(QObject *parent)
    : QObject(parent), m_users(new ContactsFriendsModel(this))
{ }

void ContactsFriendsController::setMatched(QList<StoatUser> users)
{
    // Lower-cased, then code unit by code unit.
    std::stable_sort(users.begin(), users.end(), [](const StoatUser &a, const StoatUser &b) {
        return a.username().toLower() < b.username().toLower();
    });
    OrderedMap<QString> phones;
    for (const StoatUser &user : users) {
        const QRegularExpressionMatch match = phoneUsername.match(user.username());
        if (match.hasMatch())
            phones.insert(user.id(), match.captured(1));
    }
    m_state = ContactsFriendsState(std::move(users), std::move(phones));
    m_users->setState(m_state);
    Q_EMIT stateChanged();
}

} // namespace zuvo
