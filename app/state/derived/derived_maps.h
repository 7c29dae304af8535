#pragma once

#include "core/models/stoat_channel.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"
#include "state/derived/member_map.h"
#include "state/ready/keyed_map.h"

#include <QMetaType>

namespace zuvo {

// The derived maps, in snapshot order (see KeyedMap).
using UserMap = KeyedMap<StoatUser>; // user id -> user
using ChannelMap = KeyedMap<StoatChannel>; // channel id -> channel
using SpaceMap = KeyedMap<StoatServer>; // space id -> space

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::UserMap)
Q_DECLARE_METATYPE(zuvo::ChannelMap)
Q_DECLARE_METATYPE(zuvo::SpaceMap)
Q_DECLARE_METATYPE(zuvo::MemberMap)
