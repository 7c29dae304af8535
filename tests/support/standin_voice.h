#pragma once

namespace zuvo::testing {

class StandinServer;
class StandinZuvo;
class StandinAdmin;
struct DemoWorld;

// The demo world's voice rooms: token material that names the signed-in
// demo user, the demo users behind the engine's peer numbers 2001 and 2002,
// and head counts for the voice channels.
void seedDemoVoice(StandinServer &server, StandinZuvo &zuvo, StandinAdmin &admin,
                   const DemoWorld &world);

} // namespace zuvo::testing
