#pragma once

#include <QByteArrayList>

namespace zuvo::engine {

// The most UTF-16 code units of one argument that reach the application, as
// on Windows, where the command line holds at most that many.
inline constexpr qsizetype maxArgumentLength = 32767;

// The arguments after the program path, in order, as the application's entry
// receives them: UTF-8 that decodes strictly. An argument that is not valid
// UTF-8 becomes empty; a longer one is cut to its first maxArgumentLength
// UTF-16 code units, and a cut through a surrogate pair leaves it invalid, so
// empty too.
QByteArrayList entryArguments(int argc, const char *const *argv);

} // namespace zuvo::engine
