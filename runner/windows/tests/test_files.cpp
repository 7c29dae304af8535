/*
 * Helpers for paths and whole files that let tests build folders of their own and compare what the
 * programs wrote there.
 */
#include "test_files.h"

#include <cstdio>
#include <windows.h>

std::wstring testProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring makeTemporaryFolder()
{
    static int count = 0;
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    for (;;) {
        const std::wstring folder = std::wstring(base) + L"zuvo_runner_test_"
            + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++count);
        // Creation fails when the name is taken, and the next number is tried; the process id
        // keeps parallel runs apart.
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
    }
}

bool copyFile(const std::wstring &from, const std::wstring &to)
{
    return CopyFileW(from.c_str(), to.c_str(), FALSE);
}

// A file that cannot be opened reads as "". Bytes are kept as they are, with no line-end
// conversion.
std::string readFile(const std::wstring &path)
{
    std::string content;
    if (FILE *file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            content.append(buffer, read);
        std::fclose(file);
    }
    return content;
}
