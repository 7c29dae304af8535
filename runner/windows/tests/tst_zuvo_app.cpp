#include "test_files.h"
#include "test_harness.h"

#include <string>
#include <windows.h>

namespace {

// zuvo_app.exe as a user has it: a copy in a folder of its own with the
// library under data\, started from another working directory.
struct Installation
{
    std::wstring folder = makeTemporaryFolder();
    // The working directory of the child. It holds no data folder, so a lookup relative to it
    // would not find the library.
    std::wstring elsewhere = makeTemporaryFolder();
    std::wstring log = elsewhere + L"\\fake_app.log";

    // library: a file next to the test program, or empty for none.
    explicit Installation(const std::wstring &library)
    {
        copyFile(testProgramFolder() + L"\\zuvo_app.exe", folder + L"\\zuvo_app.exe");
        CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
        // Stored as app.dll whatever its source is called; with an empty name the data folder
        // exists but stays empty.
        if (!library.empty())
            copyFile(testProgramFolder() + L"\\" + library, folder + L"\\data\\app.dll");
    }

    // Runs the program with arguments (already quoted) to its end; its exit
    // code, or -1 when it did not end within 20 s.
    int run(const std::wstring &arguments, const wchar_t *variable = nullptr)
    {
        SetEnvironmentVariableW(L"FAKE_APP_LOG", log.c_str());
        if (variable)
            SetEnvironmentVariableW(variable, L"1");
        // A string of its own, because CreateProcessW may write to the command line it is given.
        // The quotes keep a path with spaces one argument.
        std::wstring commandLine = L"\"" + folder + L"\\zuvo_app.exe\" " + arguments;
        STARTUPINFOW startup {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process {};
        const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                            nullptr, elsewhere.c_str(), &startup, &process);
        // The child got its copy of the environment at creation, so the variable can go now and
        // does not reach later runs.
        if (variable)
            SetEnvironmentVariableW(variable, nullptr);
        // Sets a failed start apart from a program that ran too long.
        if (!started)
            return -2;
        // Stays in place after a timeout, since the 99 given to TerminateProcess is not read back;
        // the cast on return makes it -1.
        DWORD exitCode = DWORD(-1);
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &exitCode);
        else
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return int(exitCode);
    }
};

// The string "key" of the version block's string table.
std::wstring versionString(const std::vector<char> &block, const wchar_t *key)
{
    wchar_t *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + key;
    // On success value points into block, so the text is copied before returning. The "<missing>"
    // result cannot be mistaken for an empty entry.
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length)
        || !value)
        return L"<missing>";
    return std::wstring(value);
}

} // namespace

// Three causes lead to the same exit code: no library, a library without the expected export, and
// a view that cannot be created. The log of the last holds 61, the hex of "a", written before the
// view fails.
TEST_CASE(programEndsWithOneWhenTheApplicationCannotStart)
{
    CHECK(Installation(L"").run(L"a") == 1);
    CHECK(Installation(L"fake_app_without_entry.dll").run(L"a") == 1);
    Installation failing(L"fake_app.dll");
    CHECK(failing.run(L"a", L"FAKE_APP_FAIL") == 1);
    // The library was reached.
    CHECK(readFile(failing.log) == "argument 61\n");
}

TEST_CASE(programHandsTheArgumentsOverAndEndsWithZeroWhenClosed)
{
    Installation installation(L"fake_app.dll");
    // The unpaired surrogate and the explicit "" both arrive as empty arguments and keep their
    // places, hence two bare "argument" lines. The quoted b c is logged as 62 20 63.
    CHECK(installation.run(L"a \"b c\" \u9891\u9053 \xD800 \"\"", L"FAKE_APP_CLOSE_AFTER_FRAME")
          == 0);
    CHECK(readFile(installation.log)
          == "argument 61\n"
             "argument 622063\n"
             "argument e9a291e98193\n"
             "argument \n"
             "argument \n"
             "visible before frame 0 after 1\n");
}

TEST_CASE(programCarriesItsIconManifestAndVersion)
{
    const std::wstring program = testProgramFolder() + L"\\zuvo_app.exe";
    // Mapped as data, so none of the program's code runs in the test.
    const HMODULE image = LoadLibraryExW(program.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    REQUIRE(image);

    // Icon group 101: six 32-bit images of 16 to 256 pixels.
    HRSRC group = FindResourceW(image, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    CHECK(group);
    if (group) {
        const auto *data = static_cast<const BYTE *>(LockResource(LoadResource(image, group)));
        // The directory header is 6 bytes, with the count in bytes 4 and 5, low byte first.
        const int count = data[4] | data[5] << 8;
        CHECK(count == 6);
        // A size is stored in one byte, where 0 means 256.
        const int sizes[] = { 16, 32, 48, 64, 128, 0 };
        for (int i = 0; i < count && i < 6; ++i) {
            const BYTE *entry = data + 6 + 14 * i; // GRPICONDIRENTRY
            CHECK(entry[0] == sizes[i] && entry[1] == sizes[i]);
            // Bytes 6 and 7 of an entry hold the bits per pixel.
            CHECK((entry[6] | entry[7] << 8) == 32);
        }
    }

    HRSRC manifestResource = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
    REQUIRE(manifestResource);
    // The resource has no terminating null, so its length is passed; the copy does not depend on
    // the image.
    const std::string manifest(
        static_cast<const char *>(LockResource(LoadResource(image, manifestResource))),
        SizeofResource(image, manifestResource));
    CHECK(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
    CHECK(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos);
    CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    FreeLibrary(image);

    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    REQUIRE(size > 0);
    std::vector<char> block(size);
    REQUIRE(GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    CHECK(fixed->dwFileVersionMS == MAKELONG(1, 1) && fixed->dwFileVersionLS == MAKELONG(45, 18));
    CHECK(fixed->dwProductVersionMS == MAKELONG(1, 1)
          && fixed->dwProductVersionLS == MAKELONG(45, 18));
    CHECK(versionString(block, L"FileVersion") == L"1.1.18");
    CHECK(versionString(block, L"ProductVersion") == L"1.1.18");
    CHECK(versionString(block, L"FileDescription") == L"ZUVONelu");
    CHECK(versionString(block, L"ProductName") == L"ZUVONelu");
    CHECK(versionString(block, L"InternalName") == L"zuvo_app");
    CHECK(versionString(block, L"OriginalFilename") == L"zuvo_app.exe");
    CHECK(versionString(block, L"CompanyName") == L"ZUVONelu");
    CHECK(versionString(block, L"LegalCopyright") == L"Copyright \u00A9 2025 ZUVONelu");
}
