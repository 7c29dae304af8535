#include "config/developer_overrides.h"

#include <QtGlobal>

// Linked into development builds and the test programs: points the client
// at the local stand-in server.
namespace zuvo::developer_overrides {

bool enabled()
{
    return true;
}

QString value(const char *name)
{
    return qEnvironmentVariable(name).trimmed();
}

} // namespace zuvo::developer_overrides
