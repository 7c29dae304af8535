#pragma once

#include "standin_demo_world.h"

namespace zuvo::testing {

class StandinChat;
class StandinSpaces;

// Adds the newest messages of the lounge: pictures painted here and stored
// by the file service (one message with one picture, one with three), and
// a video and a document right after the three (a grouped row), so that the timeline shows its
// picture grid and file chips.
void seedDemoPictures(const DemoWorld &world, StandinChat &chat, StandinSpaces &spaces);

} // namespace zuvo::testing
