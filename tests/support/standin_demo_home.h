#pragma once

namespace zuvo::testing {

class DemoServer;
class StandinServer;

// The home screen's part of the demo world: members may view the spaces'
// channels, the official space's banner is on the file service, and the
// demo account's own space has a ban and an invite to manage.
void addHomeDemo(DemoServer &demo);

// For the development server: some time after each sign-in on the event
// link, the demo account's friends write in the spaces' channels, so the
// home screen shows unread messages.
void startHomeDemoActivity(DemoServer &demo, StandinServer &server);

} // namespace zuvo::testing
