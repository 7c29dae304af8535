#pragma once

namespace zuvo::testing {

class StandinServer;
class StandinSpaces;

// Makes the extension API's one-call space set-up ("/zuvo/servers/setup")
// build the space in the spaces' state: owned by their self, with the
// given text and voice channels in two categories and the given roles
// (permissions "0").
void serveSpaceSetup(StandinServer &server, StandinSpaces &spaces);

} // namespace zuvo::testing
