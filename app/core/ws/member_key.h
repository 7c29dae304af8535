#pragma once

#include <QHashFunctions>
#include <QString>

namespace zuvo {

// A member's identity: its space id and user id. The texts are shared with
// the other places that hold them (a space's id with all its members, a user
// id with the space's member index), so a key makes no text of its own; a
// large account has a hundred thousand of them.
struct MemberKey
{
    QString serverId;
    QString userId;

    // The user id tells most keys apart: it goes first.
    friend bool operator==(const MemberKey &a, const MemberKey &b)
    {
        return a.userId == b.userId && a.serverId == b.serverId;
    }
    friend size_t qHash(const MemberKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.serverId, key.userId);
    }
};

} // namespace zuvo
