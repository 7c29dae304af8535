#pragma once

#include "features/chat/user_name_lookup.h"

#include <QString>

namespace zuvo {

class StoatMessage;

// The one line a system message is drawn as: the actor's user name (the
// message author's; "系统" while the author is not known) immediately
// followed by what happened, read from the system message's type.
QString systemLineText(const StoatMessage &message, const UserNameLookup &userName);

} // namespace zuvo
