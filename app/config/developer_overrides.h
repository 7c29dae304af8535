#pragma once

#include <QString>

// What a developer's environment may change: the host, the certificate pin
// and the demo stand-ins. Whether the environment is read at all is decided
// when the application is linked, not compiled, so the library for users and
// the one pointed at the stand-in server share every other object.
namespace zuvo::developer_overrides {

// Whether this build reads the variables below.
bool enabled();

// The trimmed value of the environment variable name (ZUVO_HOST and the
// like), or an empty string in a build for users.
QString value(const char *name);

} // namespace zuvo::developer_overrides
