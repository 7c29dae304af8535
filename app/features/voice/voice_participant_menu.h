#pragma once

#include "core/models/stoat_member.h"
#include "core/permissions/channel_permission_set.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

// What the participant menu of the voice page knows when it opens.
struct VoiceMenuInputs
{
    QString identity;
    QString name; // the participant's display name
    bool isLocal = false;
    bool isHost = false; // the local user hosts the room
    bool handRaised = false;
    bool locallyMuted = false;
    bool inSpace = false; // the call's channel belongs to a space
    bool owner = false; // the local user owns that space
    std::optional<qint64> mine; // top role rank of the local user
    std::optional<qint64> theirs; // top role rank of the participant
    ChannelPermissionSet permissions; // the local user's rights in the space
    std::optional<StoatMember> member; // the participant's member record
};

// One entry of the participant menu.
struct VoiceMenuEntry
{
    enum class Action {
        profile,
        localMute,
        togglePublish,
        toggleReceive,
        clearHand,
        requestMute,
        requestLeave
    };
    Action action = Action::profile;
    QString label = {};
    QString icon = {};
    bool destructive = false;
    // The snack bar after the action went through.
    QString done = {};

    friend bool operator==(const VoiceMenuEntry &, const VoiceMenuEntry &) = default;
};

// The menu's entries in order. A moderator may switch another member's
// microphone or listening right only when the space's owner, or when ranked
// above the member and allowed to mute (or deafen) members; the host's
// requests need the host.
QList<VoiceMenuEntry> voiceParticipantActions(const VoiceMenuInputs &inputs);

} // namespace zuvo
