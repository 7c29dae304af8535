#pragma once

namespace zuvo::testing {

class StandinServer;

// Seeds the stand-in with the demo data that tools/devserver serves.
void seedDemoData(StandinServer &server);

} // namespace zuvo::testing
