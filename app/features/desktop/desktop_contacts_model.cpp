#include "features/desktop/desktop_contacts_model.h"

#include <QSet>
#include <algorithm>

namespace zuvo {

DesktopContactsModel::DesktopContactsModel(QObject *parent) : RowListModel(parent) { }

void DesktopContactsModel::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_session) {
        m_connections << connect(m_session->friends(), &FriendsController::stateChanged, this,
                                 &DesktopContactsModel::rebuild)
                      << connect(m_session->derived(), &DerivedState::allUsersChanged, this,
                                 &DesktopContactsModel::rebuild)
                      << connect(m_session->contactsFriends(),
                                 &ContactsFriendsController::stateChanged, this,
                                 &DesktopContactsModel::rebuild);
    }
    emit sessionChanged();
    rebuild();
}

void DesktopContactsModel::rebuild()
{
    QList<DesktopContactRow> next;
    int friendCount = 0;
    if (m_session) {
        const UserMap &users = m_session->derived()->allUsers();
        const ContactsFriendsState &book = m_session->contactsFriends()->state();
        QSet<QString> matched;
        for (const StoatUser &user : book.users())
            matched.insert(user.id());

        QList<DesktopContactRow> friends;
        for (const QString &id : m_session->friends()->usersWith(relationships::friendValue)) {
            if (matched.contains(id))
                continue;
            DesktopContactRow row;
            row.kind = DesktopContactRow::Friend;
            row.userId = id;
            row.name = id;
            if (const StoatUser *user = users.find(id)) {
                row.name = user->username();
                row.avatarId = user->avatarId().value_or(QString());
                row.online = user->online() && user->presence() != QStringLiteral("Invisible");
            }
            friends.append(std::move(row));
        }
        // Code unit by code unit, without regard to letter case.
        std::stable_sort(friends.begin(), friends.end(), [](const auto &a, const auto &b) {
            return a.name.toLower() < b.name.toLower();
        });
        friendCount = int(friends.size());
        if (!friends.isEmpty()) {
            DesktopContactRow section;
            section.title = QStringLiteral("面对面好友 — %1").arg(friends.size());
            next << section << friends;
        }
        if (!book.users().isEmpty()) {
            DesktopContactRow section;
            section.title = QStringLiteral("通讯录好友 — %1").arg(book.users().size());
            next << section;
            for (const StoatUser &user : book.users()) {
                DesktopContactRow row;
                row.kind = DesktopContactRow::Contact;
                row.userId = user.id();
                row.name = user.username();
                row.avatarId = user.avatarId().value_or(QString());
                row.phone = book.phones().value(user.id());
                next << row;
            }
        }
    }
    applyRows(next);
    if (friendCount != m_friendCount) {
        m_friendCount = friendCount;
        emit friendCountChanged();
    }
}

QVariant DesktopContactsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DesktopContactRow &row = m_rows.at(index.row());
    switch (Role(role)) {
    case KindRole:
        return int(row.kind);
    case TitleRole:
        return row.title;
    case UserIdRole:
        return row.userId;
    case NameRole:
        return row.name;
    case AvatarIdRole:
        return row.avatarId;
    case OnlineRole:
        return row.online;
    case PhoneRole:
        return row.phone;
    }
    return {};
}

QHash<int, QByteArray> DesktopContactsModel::roleNames() const
{
    return {
        { KindRole, "kind" },   { TitleRole, "title" },       { UserIdRole, "userId" },
        { NameRole, "name" },   { AvatarIdRole, "avatarId" }, { OnlineRole, "online" },
        { PhoneRole, "phone" },
    };
}

} // namespace zuvo
