/*
 * Derives the data folder from the executable's own full path, so the working directory plays no
 * part.
 */
#include "engine_project.h"

#include <windows.h>

namespace zuvo::runner {

EngineProject EngineProject::besideProgram(std::vector<std::string> arguments)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // A cut path reports the whole buffer size, so an equal length means try again, from 260
        // units to 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L'\\') + 1);
    return EngineProject { path + L"data", std::move(arguments) };
}

} // namespace zuvo::runner
