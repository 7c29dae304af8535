#pragma once

namespace zuvo::testing {

class DemoServer;

// The demo lounge's files: a message with two pictures and a voice message
// of three seconds, stored on the file service so they can be played,
// copied and saved.
void seedDemoMedia(DemoServer &demo);

} // namespace zuvo::testing
