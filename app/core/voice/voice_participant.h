#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace zuvo {

// One participant of a voice call as displayed. Immutable.
struct VoiceParticipant
{
    Q_GADGET
    Q_PROPERTY(QString identity MEMBER identity CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool speaking MEMBER speaking CONSTANT)
    Q_PROPERTY(bool muted MEMBER muted CONSTANT)
    Q_PROPERTY(bool isLocal MEMBER isLocal CONSTANT)

public:
    QString identity; // the chat server's user id
    QString name; // what the media server reports; always "" on Agora
    bool speaking = false;
    bool muted = false; // the participant's microphone is off
    bool isLocal = false;

    friend bool operator==(const VoiceParticipant &, const VoiceParticipant &) = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::VoiceParticipant)
