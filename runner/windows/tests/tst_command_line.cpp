/*
 * Checks the conversion and splitting of arguments with literal input, without starting a process.
 */
#include "command_line.h"
#include "test_harness.h"

#include <string>

using zuvo::runner::argumentsOfCommandLine;
using zuvo::runner::maxArgumentLength;
using zuvo::runner::utf16ToUtf8;

using Arguments = std::vector<std::string>;

TEST_CASE(utf16ToUtf8ConvertsValidTextOnly)
{
    CHECK(utf16ToUtf8(nullptr).empty());
    CHECK(utf16ToUtf8(L"").empty());
    CHECK(utf16ToUtf8(L"zuvo://invite/\u9891\u9053") == "zuvo://invite/\xE9\xA2\x91\xE9\x81\x93");
    // The pair D83D DE00 is one character, U+1F600, and becomes four bytes of UTF-8.
    CHECK(utf16ToUtf8(L"\xD83D\xDE00") == "\xF0\x9F\x98\x80");
    // Unpaired surrogates.
    CHECK(utf16ToUtf8(L"a\xD83D"
                      L"b")
              .empty());
    CHECK(utf16ToUtf8(L"\xDE00").empty());
}

TEST_CASE(utf16ToUtf8CutsAtTheCommandLineLimit)
{
    // 32772 units go in and 32767 come out.
    const std::wstring longer(maxArgumentLength + 5, L'x');
    CHECK(utf16ToUtf8(longer.c_str()) == std::string(maxArgumentLength, 'x'));
    // The cut through a pair leaves half of it: not valid.
    const std::wstring split = std::wstring(maxArgumentLength - 1, L'x') + L"\xD83D\xDE00";
    CHECK(utf16ToUtf8(split.c_str()).empty());
    // 32765 units and the pair make exactly 32767, so the pair survives the cut.
    const std::wstring whole = std::wstring(maxArgumentLength - 2, L'x') + L"\xD83D\xDE00";
    CHECK(utf16ToUtf8(whole.c_str())
          == std::string(maxArgumentLength - 2, 'x') + "\xF0\x9F\x98\x80");
}

// Two backslashes before a quote give one backslash, and the quote still opens a quoted part, so
// the space stays inside "a\b c". One backslash before a quote makes it a plain character, as in
// d"e.
TEST_CASE(argumentsAfterTheProgramPathInOrder)
{
    CHECK(argumentsOfCommandLine(L"zuvo_app.exe a \"b c\"") == (Arguments { "a", "b c" }));
    CHECK(argumentsOfCommandLine(L"\"C:\\Program Files\\ZUVONelu\\zuvo_app.exe\"").empty());
    // The system's rules for backslashes before quotes.
    CHECK(argumentsOfCommandLine(L"zuvo_app.exe a\\\\\"b c\" d\\\"e")
          == (Arguments { "a\\b c", "d\"e" }));
    // An invalid argument keeps its place.
    CHECK(argumentsOfCommandLine(L"zuvo_app.exe one \xD800 three")
          == (Arguments { "one", "", "three" }));
}
