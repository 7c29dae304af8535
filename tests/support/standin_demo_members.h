#pragma once

#include "standin_demo_world.h"

#include <QDateTime>

namespace zuvo::testing {

// Roles for the space the demo account owns and more of the demo's people
// in it, so that its member list has online and offline members, role
// colours, a nickname and a timed-out member to moderate. Adds no users.
void addMemberDemo(DemoWorld &world, const QDateTime &now);

} // namespace zuvo::testing
