#include "config/developer_overrides.h"

// Linked into the library users run: nothing in the environment can move
// the client to another host or replace its certificate pin.
namespace zuvo::developer_overrides {

bool enabled()
{
    return false;
}

QString value(const char *)
{
    return {};
}

} // namespace zuvo::developer_overrides
