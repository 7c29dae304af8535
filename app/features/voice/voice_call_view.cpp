/*
 * Turns the session's voice state into the texts, flags and participant rows of the voice page and
 * bar, and passes user actions back to the voice controller. Controller changes arrive in
 * onStateChanged, which updates the participants model, announces the new state and detects the
 * end of a call. The participant menu takes two steps: participantActions gathers the facts and
 * returns entries, and runParticipantAction later receives the chosen entry's action number and
 * done text. Changes to a member's voice rights go through the server first and are then passed on
 * to the call.
 */
#include "features/voice/voice_call_view.h"

#include "core/permissions/channel_permissions.h"
#include "features/profile_sheet/user_profile_sheet.h"
#include "features/voice/voice_participant_menu.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QVariantMap>

namespace zuvo {

namespace {
const QString logPrefix = QStringLiteral("[Voice] ");
}

VoiceCallView::VoiceCallView(QObject *parent)
    : QObject(parent), m_participants(new VoiceParticipantsModel(this))
{ }

void VoiceCallView::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session->voice(), nullptr, this, nullptr);
    m_session = session;
    m_participants->setSession(session);
    if (m_session) {
        connect(m_session->voice(), &VoiceController::stateChanged, this,
                &VoiceCallView::onStateChanged);
        // Names and avatars are read from the user list on demand, so handing the model the same
        // session again is enough to make it announce those two roles as changed.
        connect(m_session->derived(), &DerivedState::allUsersChanged, m_participants,
                [this] { m_participants->setSession(m_session); });
    }
    // The baseline is taken from the new session, so switching away from a session with a running
    // call does not emit callEnded.
    m_wasEstablished = state().established();
    m_participants->update(state());
    emit sessionChanged();
    emit stateChanged();
}

VoiceState VoiceCallView::state() const
{
    return m_session ? m_session->voice()->state() : VoiceState {};
}

void VoiceCallView::onStateChanged()
{
    const VoiceState now = state();
    // The model is updated before stateChanged goes out, so handlers find rows that match the new
    // state.
    m_participants->update(now);
    emit stateChanged();
    // Going from established to connecting does not count as an end, and neither does a first join
    // that fails, because it was never established.
    const bool ended = m_wasEstablished && !now.established() && !now.connecting();
    // Stored before callEnded is emitted, so a handler that causes another state change cannot
    // make the same end be reported twice.
    m_wasEstablished = now.established();
    if (ended)
        emit callEnded();
}

QString VoiceCallView::pageSubtitle() const
{
    const VoiceState now = state();
    if (now.connecting())
        return QStringLiteral("连接中…");
    // With 3 participants and 1 raised hand this gives "3 人在语音中 · ✋ 1 人举手"; the second part is
    // left out at zero hands.
    QString text = QString::number(now.participantCount()) + QStringLiteral(" 人在语音中");
    if (now.raisedHandCount() > 0)
        text += QStringLiteral(" · ✋ ") + QString::number(now.raisedHandCount())
            + QStringLiteral(" 人举手");
    return text;
}

QString VoiceCallView::emptyText() const
{
    return state().connecting() ? QStringLiteral("正在加入语音频道…")
                                : QStringLiteral("等待其他人加入…");
}

bool VoiceCallView::barShown() const
{
    const VoiceState now = state();
    return now.established() || now.connecting() || now.error();
}

QString VoiceCallView::barTitle() const
{
    const VoiceState now = state();
    if (now.connecting())
        return QStringLiteral("正在连接 ") + now.channelName() + QStringLiteral("...");
    if (now.error())
        return QStringLiteral("连接失败");
    return QStringLiteral("正在通话：") + now.channelName() + QStringLiteral("（")
        + QString::number(now.participantCount()) + QStringLiteral("人）");
}

QString VoiceCallView::barSubtitle() const
{
    const VoiceState now = state();
    if (now.error())
        return *now.error();
    return now.established() ? QStringLiteral("点击查看通话面板") : QString();
}

void VoiceCallView::toggleMic()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleMic(), logPrefix);
}

void VoiceCallView::toggleSpeaker()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleSpeaker(), logPrefix);
}

void VoiceCallView::toggleAins()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleAins(), logPrefix);
}

void VoiceCallView::toggleHand()
{
    if (m_session)
        m_session->voice()->toggleHand();
}

void VoiceCallView::leave()
{
    if (m_session)
        fireAndForget(m_session->voice()->leave(), logPrefix);
}

// Empty when there is no session, no current channel or no loaded snapshot, or when the snapshot
// lacks the channel. Callers then treat the call as belonging to no space.
std::optional<QString> VoiceCallView::callSpaceId() const
{
    const std::optional<QString> channelId = state().channelId();
    if (!m_session || !channelId || !m_session->ready())
        return std::nullopt;
    const boost::json::object *channel = m_session->ready()->channel(*channelId);
    if (!channel)
        return std::nullopt;
    return StoatChannel::fromJson(*channel).serverId();
}

QVariantList VoiceCallView::participantActions(const QString &identity) const
{
    if (!m_session)
        return {};
    const VoiceState now = state();
    DerivedState *derived = m_session->derived();
    VoiceMenuInputs inputs;
    inputs.identity = identity;
    inputs.isHost = now.isHost();
    inputs.handRaised = now.raisedHands().contains(identity);
    inputs.locallyMuted = now.locallyMuted().contains(identity);
    for (const VoiceParticipant &participant : now.participants()) {
        if (participant.identity == identity) {
            inputs.isLocal = participant.isLocal;
            inputs.name = participant.name.isEmpty() ? identity : participant.name;
        }
    }
    // The name is settled in order of preference: the username from the user list, then the name
    // the call reports, then the bare identity. The menu labels therefore never contain an empty
    // name unless the identity is empty too.
    if (const StoatUser *user = derived->allUsers().find(identity))
        inputs.name = user->username();
    if (inputs.name.isEmpty())
        inputs.name = identity;

    const std::optional<QString> spaceId = callSpaceId();
    const StoatServer *space = spaceId ? derived->servers().find(*spaceId) : nullptr;
    // Without a space these inputs keep their defaults, inSpace stays false and the menu offers no
    // moderation entries.
    if (space) {
        const QString selfId = derived->selfId().value_or(QString());
        inputs.inSpace = true;
        // The empty check keeps an unknown local user from matching a space whose owner id is
        // empty.
        inputs.owner = !selfId.isEmpty() && space->ownerId() == selfId;
        const auto memberOf = [&](const QString &userId) -> std::optional<StoatMember> {
            if (const StoatMember *member
                = derived->members().find(ReadySnapshot::memberKey(*spaceId, userId)))
                return *member;
            return std::nullopt;
        };
        inputs.member = memberOf(identity);
        inputs.mine = topRoleRank(*space, memberOf(selfId));
        inputs.theirs = topRoleRank(*space, inputs.member);
        inputs.permissions = derived->serverPermissions(*spaceId);
    }

    QVariantList entries;
    for (const VoiceMenuEntry &entry : voiceParticipantActions(inputs)) {
        // The enum travels as a plain int because QML hands it back to runParticipantAction, which
        // casts it to Action again.
        entries.append(QVariantMap { { QStringLiteral("action"), int(entry.action) },
                                     { QStringLiteral("label"), entry.label },
                                     { QStringLiteral("icon"), entry.icon },
                                     { QStringLiteral("destructive"), entry.destructive },
                                     { QStringLiteral("done"), entry.done } });
    }
    return entries;
}

void VoiceCallView::runParticipantAction(QObject *context, const QString &identity, int action,
                                         const QString &done)
{
    if (!m_session || identity.isEmpty())
        return;
    using Action = VoiceMenuEntry::Action;
    VoiceController *voice = m_session->voice();
    switch (Action(action)) {
    case Action::profile:
        fireAndForget(showUserProfileSheet(context, m_session, identity), logPrefix);
        break;
    case Action::localMute:
        fireAndForget(voice->toggleLocalMute(identity), logPrefix);
        break;
    case Action::togglePublish:
    case Action::toggleReceive: {
        // The member record is read again now, so the new value is the opposite of the current
        // right and not of the one seen when the menu opened. The done text, however, still comes
        // from that earlier moment.
        const std::optional<QString> spaceId = callSpaceId();
        const StoatMember *member = spaceId
            ? m_session->derived()->members().find(ReadySnapshot::memberKey(*spaceId, identity))
            : nullptr;
        // A missing member record counts as allowed, as in the menu, so toggling then passes
        // false. Only one of the two optionals is set; nullopt marks the right that is not being
        // changed.
        if (Action(action) == Action::togglePublish)
            fireAndForget(applyVoicePermission(identity, done,
                                               !(member ? member->canPublish() : true),
                                               std::nullopt),
                          logPrefix);
        else
            fireAndForget(applyVoicePermission(identity, done, std::nullopt,
                                               !(member ? member->canReceive() : true)),
                          logPrefix);
        break;
    }
    case Action::clearHand:
        voice->clearHand(identity);
        break;
    case Action::requestMute:
        voice->requestMute(identity);
        // This notice confirms that the request was issued and does not wait for the participant's
        // reaction, unlike the permission changes, which report after the server has answered.
        emit notice(done);
        break;
    case Action::requestLeave:
        voice->requestLeave(identity);
        emit notice(done);
        break;
    }
}

QCoro::Task<void> VoiceCallView::applyVoicePermission(QString identity, QString ok,
                                                      std::optional<bool> publish,
                                                      std::optional<bool> receive)
{
    const std::optional<QString> spaceId = callSpaceId();
    if (!spaceId || !m_session)
        co_return;
    QPointer<VoiceCallView> self(this);
    // Both the view and the session can disappear during a wait. A lost session after the edit
    // ends the task silently, while a lost view only suppresses the notice.
    QPointer<AppState> session = m_session;
    bool failed = false;
    try {
        co_await session->stoatClient()->editMemberVoice(*spaceId, identity, publish, receive);
        if (!session)
            co_return;
        // The participant's call is told only after the server accepted the edit. The sense is
        // inverted: publish = false becomes forceMute with true, and receive works the same way
        // with forceDeafen.
        if (publish)
            session->voice()->forceMute(identity, !*publish);
        if (receive)
            session->voice()->forceDeafen(identity, !*receive);
        co_await session->auth()->refreshReady();
    } catch (...) {
        // Covers the reload as well as the edit, so an exception from either one replaces the done
        // text with the failure text.
        failed = true;
    }
    if (self)
        emit notice(failed ? QStringLiteral("操作失败，请重试") : ok);
}

} // namespace zuvo
