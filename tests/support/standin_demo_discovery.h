#pragma once

#include "standin_demo_world.h"

namespace zuvo::testing {

class StandinAdmin;
class StandinServer;
class StandinSpaces;

// The discovery cards of the admin API for the demo: official and popular
// rows, creators with a cover, further recommendations, each with a cover
// or icon painted here, and the official space's banner on the file service.
void seedDemoDiscovery(const DemoWorld &world, StandinServer &server, StandinAdmin &admin,
                       StandinSpaces &spaces);

} // namespace zuvo::testing
