/*
 * Decides which entries a participant's menu offers, purely from the inputs it is given. Profile
 * and local mute come first, then the moderation entries that depend on space rights, then those
 * reserved for the host.
 */
#include "features/voice/voice_participant_menu.h"

using namespace Qt::StringLiterals;

namespace zuvo {

QList<VoiceMenuEntry> voiceParticipantActions(const VoiceMenuInputs &in)
{
    using Action = VoiceMenuEntry::Action;
    QList<VoiceMenuEntry> entries;
    if (in.identity.isEmpty())
        return entries;
    entries.append(
        { Action::profile, QStringLiteral("查看资料"), QStringLiteral("account_circle") });
    // The local user's own menu ends after the profile entry, so nobody can mute or moderate
    // themselves here.
    if (in.isLocal)
        return entries;

    entries.append(
        { Action::localMute,
          in.locallyMuted ? QStringLiteral("恢复收听") : QStringLiteral("本地静音"),
          in.locallyMuted ? QStringLiteral("volume_up") : QStringLiteral("volume_off") });

    // A smaller rank number stands higher: 2 outranks 5, while 3 against 3 does not. A participant
    // without a rank is outranked by anyone who has one; a local user without a rank outranks
    // nobody unless they own the space.
    const bool outranks = in.owner || (in.mine && (!in.theirs || *in.mine < *in.theirs));
    const bool known = in.permissions.known();
    // Ownership replaces both the rank and the permission check, but the call must still be in a
    // space. For others, permissions that are not yet known grant nothing.
    const bool mayMute
        = in.inSpace && outranks && (in.owner || (known && in.permissions.canMuteMembers()));
    const bool mayDeafen
        = in.inSpace && outranks && (in.owner || (known && in.permissions.canDeafenMembers()));
    const bool canPublish = in.member ? in.member->canPublish() : true;
    const bool canReceive = in.member ? in.member->canReceive() : true;
    const QString &name = in.name;
    if (mayMute) {
        // Label, icon and done text all follow the same canPublish value, so they describe the
        // same direction of the switch.
        entries.append(
            { Action::togglePublish,
              canPublish ? u"关闭 "_s + name + u" 的麦克风"_s : u"恢复 "_s + name + u" 的发言"_s,
              canPublish ? QStringLiteral("mic_off") : QStringLiteral("mic"), false,
              canPublish ? u"已关闭 "_s + name + u" 的麦克风"_s
                         : u"已恢复 "_s + name + u" 的发言"_s });
    }
    if (mayDeafen) {
        entries.append(
            { Action::toggleReceive,
              canReceive ? u"关闭 "_s + name + u" 的收听"_s : u"恢复 "_s + name + u" 的收听"_s,
              canReceive ? QStringLiteral("volume_off") : QStringLiteral("volume_up"), false,
              canReceive ? u"已关闭 "_s + name + u" 的收听"_s
                         : u"已恢复 "_s + name + u" 的收听"_s });
    }
    if (in.isHost && in.handRaised)
        entries.append(
            { Action::clearHand, QStringLiteral("请对方放下举手"), QStringLiteral("pan_tool") });
    if (in.isHost) {
        entries.append({ Action::requestMute, QStringLiteral("请求对方静音"),
                         QStringLiteral("mic_off"), false,
                         u"已向 "_s + name + u" 发送静音请求"_s });
        entries.append({ Action::requestLeave, QStringLiteral("请对方离开语音"),
                         QStringLiteral("logout"), true,
                         u"已向 "_s + name + u" 发送离开语音提醒"_s });
    }
    return entries;
}

} // namespace zuvo
