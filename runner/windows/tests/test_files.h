#pragma once

#include <string>

// Files of the test run: the built programs lie next to the test program.
std::wstring testProgramFolder();
// A new empty folder under the system's temporary folder.
std::wstring makeTemporaryFolder();
bool copyFile(const std::wstring &from, const std::wstring &to);
std::string readFile(const std::wstring &path);
