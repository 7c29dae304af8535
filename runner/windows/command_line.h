#pragma once

#include <string>
#include <vector>

namespace zuvo::runner {

// The most UTF-16 code units of one argument that are converted.
inline constexpr std::size_t maxArgumentLength = 32767;

// UTF-8 of text, cut to its first maxArgumentLength code units; "" for no
// text and for text that is not valid UTF-16 (an unpaired surrogate).
std::string utf16ToUtf8(const wchar_t *text);

// The arguments after the program path of commandLine, split by the system's
// rules for quotes and backslashes, each through utf16ToUtf8; empty when the
// line cannot be split.
std::vector<std::string> argumentsOfCommandLine(const wchar_t *commandLine);

// The arguments of this process's command line.
std::vector<std::string> collectCommandLineArguments();

} // namespace zuvo::runner
