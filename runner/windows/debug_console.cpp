/*
 * Joins the parent's console first; when that fails and a debugger is present, it allocates a new
 * console and reopens stdout and stderr on CONOUT$.
 */
#include "debug_console.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace zuvo::runner {

namespace {

void attachDebugConsole()
{
    if (!AllocConsole())
        return;
    if (!std::freopen("CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

} // namespace

void attachConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        attachDebugConsole();
}

} // namespace zuvo::runner
