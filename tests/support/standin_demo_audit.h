#pragma once

#include "standin_demo_world.h"

namespace zuvo::testing {

class StandinSpaces;

// The audit log of the demo account's own space: 72 older entries by its
// members (several kinds, a few with reasons), so the log pages and
// filters have something to show.
void seedDemoAuditLog(const DemoWorld &world, StandinSpaces &spaces);

} // namespace zuvo::testing
