#pragma once

#include "standin_demo_world.h"

namespace zuvo::testing {

class StandinAdmin;
class StandinServer;

// The discovery cards of the admin API for the demo: official and popular
// rows, creators with a cover, further recommendations, each with a cover
// or icon painted here, and the official space's discovery picture.
void seedDemoDiscovery(const DemoWorld &world, StandinServer &server, StandinAdmin &admin);

} // namespace zuvo::testing
