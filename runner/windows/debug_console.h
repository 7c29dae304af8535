#pragma once

namespace zuvo::runner {

// Output goes to the console of the program that started this one; under a
// debugger without such a console, to a new one. Otherwise it is lost.
void attachConsole();

} // namespace zuvo::runner
