/*
 * Splits the process's wide command line by the Windows rules and converts each argument after the
 * program path to strict UTF-8.
 */
#include "command_line.h"

// shellapi.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cwchar>

namespace zuvo::runner {

std::string utf16ToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // A cut through a surrogate pair leaves half of it at the end; WC_ERR_INVALID_CHARS then makes
    // the conversion fail, and the result is empty.
    const int length = static_cast<int>(wcsnlen(text, maxArgumentLength));
    if (length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0,
                                         nullptr, nullptr);
    if (size == 0)
        return {};
    std::string utf8(size, '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr,
                            nullptr)
        == 0)
        return {};
    return utf8;
}

std::vector<std::string> argumentsOfCommandLine(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> converted;
    // An argument that fails to convert is still added, as an empty string, so the later ones keep
    // their positions.
    for (int i = 1; i < count; ++i)
        converted.push_back(utf16ToUtf8(arguments[i]));
    // The array and its strings are one allocation, so it is freed only after the last conversion.
    LocalFree(arguments);
    return converted;
}

std::vector<std::string> collectCommandLineArguments()
{
    return argumentsOfCommandLine(GetCommandLineW());
}

} // namespace zuvo::runner
