/*
 * Builds the rows of the friends list from three parts of the session: friend relationships,
 * address-book matches and the known users. Setting a session connects their change signals to one
 * rebuild, which assembles the whole list in display order and hands it to the base model's
 * applyRows. The rebuild never edits single rows, so what it passes on depends only on the state
 * at that moment. The presence helpers turn a user into the text and colour that friend and
 * contact rows carry.
 */
#include "features/dms/friends_tab_model.h"

#include "state/app_state.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// An invisible user counts as absent even while online, so text and colour both fall back to the
// offline look.
bool present(const StoatUser &user)
{
    return user.online() && user.presence() != u"Invisible"_s;
}

} // namespace

bool FriendsTabRow::operator==(const FriendsTabRow &other) const
{
    // Compares all seven fields; one added to the row but not here could change without counting
    // as a difference.
    return kind == other.kind && userId == other.userId && text == other.text
        && avatarId == other.avatarId && presenceText == other.presenceText
        && presenceColor == other.presenceColor && phone == other.phone;
}

FriendsTabModel::FriendsTabModel(QObject *parent) : RowListModel<FriendsTabRow>(parent) { }

AppState *FriendsTabModel::session() const
{
    return m_session;
}

void FriendsTabModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session) {
        // The three sources share one full rebuild because a change in one can move a user between
        // sections: a friend who turns up among the matches leaves the face-to-face group.
        const auto update = [this] {
            rebuild();
        };
        connect(session->friends(), &FriendsController::stateChanged, this, update);
        connect(session->contactsFriends(), &ContactsFriendsController::stateChanged, this, update);
        connect(session->derived(), &DerivedState::allUsersChanged, this, update);
    }
    Q_EMIT sessionChanged();
    rebuild();
}

QString FriendsTabModel::presenceText(const StoatUser &user)
{
    // Checked first, so an offline user whose status is still Idle or Busy reads as offline. A
    // status other than these two counts as plainly online.
    if (!present(user))
        return u"离线"_s;
    if (user.presence() == u"Idle"_s)
        return u"离开"_s;
    if (user.presence() == u"Busy"_s)
        return u"勿扰"_s;
    return u"在线"_s;
}

QColor FriendsTabModel::presenceColor(const StoatUser &user)
{
    // Same order of checks as in presenceText; change both together, or a row's colour stops
    // matching its words.
    if (!present(user))
        return QColor(0xFF747F8DU);
    if (user.presence() == u"Idle"_s)
        return QColor(0xFFFAA81AU);
    if (user.presence() == u"Busy"_s)
        return QColor(0xFFED4245U);
    return QColor(0xFF3BA55DU);
}

void FriendsTabModel::rebuild()
{
    if (!m_session)
        return;
    const ContactsFriendsState &contacts = m_session->contactsFriends()->state();
    if (m_loading != contacts.loading()) {
        m_loading = contacts.loading();
        Q_EMIT loadingChanged();
    }
    const UserMap &users = m_session->derived()->allUsers();
    const FriendsController &friends = *m_session->friends();

    // The id stands in as the text until the user is found in the map. A request row takes name
    // and avatar but leaves its presence fields empty.
    const auto userRow = [&](Kind kind, const QString &id) {
        FriendsTabRow row { kind, id, id, {}, {}, {}, {} };
        if (const StoatUser *user = users.find(id)) {
            row.text = user->username();
            row.avatarId = user->avatarId().value_or(QString());
            if (kind != RequestRow) {
                row.presenceText = presenceText(*user);
                row.presenceColor = presenceColor(*user);
            }
        }
        return row;
    };
    // Headers are keyed by their section, so a new count is a change of
    // the same row.
    const auto header = [](const QString &section, const QString &text) {
        return FriendsTabRow { HeaderRow, section, text, {}, {}, {}, {} };
    };

    QList<FriendsTabRow> next { FriendsTabRow { InviteRow, {}, u"邀请朋友"_s, {}, {}, {}, {} } };

    const QStringList requests = friends.usersWith(relationships::incoming);
    if (!requests.isEmpty()) {
        next << header(u"requests"_s, u"收到的好友请求 — "_s + QString::number(requests.size()));
        for (const QString &id : requests)
            next << userRow(RequestRow, id);
    }

    QSet<QString> matched;
    for (const StoatUser &user : contacts.users())
        matched.insert(user.id());
    // Names compare by character code after lower-casing, not by locale; an id without a known
    // user sorts by the id itself.
    const auto sortName = [&](const QString &id) {
        const StoatUser *user = users.find(id);
        return user ? user->username().toLower() : id;
    };
    QStringList faceToFace = friends.usersWith(relationships::friendValue);
    // Stable, so friends with equal lower-cased names keep the order in which usersWith gave them.
    std::stable_sort(faceToFace.begin(), faceToFace.end(),
                     [&](const QString &a, const QString &b) { return sortName(a) < sortName(b); });
    // Keeps a friend from being listed twice: with friends a, b and c and b among the matches, a
    // and c stay here and b appears under the address-book header.
    faceToFace.removeIf([&](const QString &id) { return matched.contains(id); });
    if (!faceToFace.isEmpty()) {
        next << header(u"f2f"_s, u"面对面好友 — "_s + QString::number(faceToFace.size()));
        for (const QString &id : faceToFace) {
            if (users.contains(id))
                next << userRow(FriendRow, id);
        }
    }

    if (!contacts.users().isEmpty()) {
        next << header(u"contacts"_s,
                       u"通讯录好友 — "_s + QString::number(contacts.users().size()));
        // These rows read the matched users directly and need no lookup in the user map; one
        // without a stored phone number gets an empty string.
        for (const StoatUser &user : contacts.users()) {
            FriendsTabRow row { ContactRow,
                                user.id(),
                                user.username(),
                                user.avatarId().value_or(QString()),
                                presenceText(user),
                                presenceColor(user),
                                contacts.phones().value(user.id()) };
            next << row;
        }
    }

    // Holds when only the invite row is in the list. The error row is decided separately, so both
    // can appear together.
    if (contacts.users().isEmpty() && requests.isEmpty() && faceToFace.isEmpty())
        next << FriendsTabRow { EmptyRow, {}, u"还没有通讯录好友"_s, {}, {}, {}, {} };
    if (contacts.error())
        next << FriendsTabRow { ErrorRow, {}, *contacts.error(), {}, {}, {}, {} };
    applyRows(next);
}

QVariant FriendsTabModel::rowData(const FriendsTabRow &row, int role) const
{
    switch (role) {
    case TextRole:
        return row.text;
    case KindRole:
        return row.kind;
    case UserIdRole:
        // A header keeps its section name in userId to get a key of its own; the view must not
        // take that for a user.
        return row.kind == HeaderRow ? QString() : row.userId;
    case AvatarIdRole:
        return row.avatarId;
    case PresenceTextRole:
        return row.presenceText;
    case PresenceColorRole:
        return row.presenceColor;
    case PhoneRole:
        return row.phone;
    default:
        return {};
    }
}

QHash<int, QByteArray> FriendsTabModel::roleNames() const
{
    return {
        { TextRole, "text" },
        { KindRole, "kind" },
        { UserIdRole, "userId" },
        { AvatarIdRole, "avatarId" },
        { PresenceTextRole, "presenceText" },
        { PresenceColorRole, "presenceColor" },
        { PhoneRole, "phone" },
    };
}

} // namespace zuvo
