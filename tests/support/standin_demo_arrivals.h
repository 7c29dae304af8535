#pragma once

#include <chrono>

namespace zuvo::testing {

class DemoServer;

// Makes the demo lively for the channel lists: a little after each sign-in
// (the first authentication of a session token on the event link), a few
// messages arrive in the official space and the group, so the lists show
// unread counts and fresh previews. Later authentications of the same
// token, such as snapshot reloads, bring none.
void startDemoArrivals(DemoServer &demo,
                       std::chrono::milliseconds after = std::chrono::milliseconds(1500));
// The same messages at once, to every open link.
void deliverDemoArrivals(DemoServer &demo);

} // namespace zuvo::testing
