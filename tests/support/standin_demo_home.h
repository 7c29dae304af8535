#pragma once

namespace zuvo::testing {

class DemoServer;

// The home screen's part of the demo world: members may view the spaces'
// channels, and the demo account's own space has a ban and an invite to
// manage.
void addHomeDemo(DemoServer &demo);

} // namespace zuvo::testing
