// Boost.JSON compiled into the Windows build (Debian ships it for Linux only).
#include <boost/json/src.hpp>
