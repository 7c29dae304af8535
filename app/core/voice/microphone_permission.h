#pragma once

#include <QCoro/QCoroTask>

namespace zuvo {

// The runtime permission to record from the microphone.
class MicrophonePermission
{
public:
    virtual ~MicrophonePermission() = default;
    virtual QCoro::Task<bool> request() = 0;
};

// Desktop systems ask nobody: the microphone is always allowed here.
class GrantedMicrophonePermission : public MicrophonePermission
{
public:
    QCoro::Task<bool> request() override { co_return true; }
};

} // namespace zuvo
