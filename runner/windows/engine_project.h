#pragma once

#include <string>
#include <vector>

namespace zuvo::runner {

// What the engine is created with: the folder that holds the application
// library and the arguments for the application's entry.
struct EngineProject
{
    // Absolute; "data" next to the program unless a test points elsewhere.
    std::wstring dataFolder;
    // UTF-8, in command-line order.
    std::vector<std::string> arguments;

    // The folder "data" next to this executable, whatever the working
    // directory.
    static EngineProject besideProgram(std::vector<std::string> arguments);
};

} // namespace zuvo::runner
