#pragma once

#include <stdexcept>
#include <string>

namespace zuvo {

// A voice engine refused an operation or is not present on this build.
class VoiceEngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace zuvo
