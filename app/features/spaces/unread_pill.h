#pragma once

#include <QString>

namespace zuvo {

// The text of an unread pill: the count below 100, "99+" from 100 on.
inline QString unreadPillText(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

} // namespace zuvo
