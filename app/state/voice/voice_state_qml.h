#pragma once

#include "state/voice/voice_state.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_voice {
// Makes VoiceState a known value type of the views (the voice page and the
// voice bar read the call's state), without the QML macros in the header
// that the voice code includes.
struct VoiceStateForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::VoiceState)
    QML_VALUE_TYPE(voiceState)
};
} // namespace zuvo::qml_voice
