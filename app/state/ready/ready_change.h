#pragma once

#include "core/ws/member_key.h"

#include <QSet>
#include <QString>

namespace zuvo {

// What one new snapshot changed, by key: whoever keeps state derived from
// the snapshot updates only these entries.
struct ReadyChange
{
    // Anything may have changed: a new snapshot from the server or the
    // cache, or none at sign-out.
    bool whole = false;
    QSet<QString> users; // user ids written or removed
    QSet<QString> servers; // space ids written or removed
    QSet<QString> channels; // channel ids written or removed
    QSet<MemberKey> members; // members written or removed
    // Spaces that gained or lost a member (not those whose members were
    // only rewritten).
    QSet<QString> memberSpaces;

    static ReadyChange everything()
    {
        ReadyChange change;
        change.whole = true;
        return change;
    }

    bool isEmpty() const
    {
        return !whole && users.isEmpty() && servers.isEmpty() && channels.isEmpty()
            && members.isEmpty() && memberSpaces.isEmpty();
    }
};

} // namespace zuvo
