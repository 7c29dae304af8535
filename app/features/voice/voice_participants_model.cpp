/*
 * Supplies the voice call's participants as list rows for QML. update turns a voice state into
 * rows that carry the participant plus the local mute and raised hand flags. Usernames and avatars
 * are not stored there; rowData looks them up in the session's user list at each read, so they can
 * change without new rows.
 */
#include "features/voice/voice_participants_model.h"

#include "state/app_state.h"

namespace zuvo {

VoiceParticipantsModel::VoiceParticipantsModel(QObject *parent) : RowListModel(parent) { }

void VoiceParticipantsModel::setSession(AppState *session)
{
    // There is no early return for an unchanged session, because the call view passes the same one
    // again to refresh names and avatars.
    m_session = session;
    // An empty list has no first or last row to report. With 3 rows the range runs from 0 to 2,
    // and only the two roles that depend on the user list are announced.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1),
                         { DisplayNameRole, AvatarIdRole });
}

void VoiceParticipantsModel::update(const VoiceState &state)
{
    QList<VoiceParticipantRow> rows;
    rows.reserve(state.participants().size());
    for (const VoiceParticipant &participant : state.participants())
        rows.append({ participant, state.locallyMuted().contains(participant.identity),
                      state.raisedHands().contains(participant.identity) });

    applyRows(rows);
}

QVariant VoiceParticipantsModel::rowData(const VoiceParticipantRow &row, int role) const
{
    const VoiceParticipant &p = row.participant;
    const StoatUser *user = m_session && !p.identity.isEmpty()
        ? m_session->derived()->allUsers().find(p.identity)
        : nullptr;
    switch (role) {
    case IdentityRole:
        return p.identity;
    case DisplayNameRole:
        if (user)
            return user->username();
        // Used for participants missing from the user list, with the identity as the last resort
        // when the call reports no name.
        return p.name.isEmpty() ? p.identity : p.name;
    case AvatarIdRole:
        return user ? user->avatarId().value_or(QString()) : QString();
    case SpeakingRole:
        return p.speaking;
    case MutedRole:
        return p.muted;
    case LocallyMutedRole:
        return row.locallyMuted;
    case HandRaisedRole:
        return row.handRaised;
    case IsLocalRole:
        return p.isLocal;
    default:
        return {};
    }
}

QHash<int, QByteArray> VoiceParticipantsModel::roleNames() const
{
    return { { IdentityRole, "identity" },     { DisplayNameRole, "displayName" },
             { AvatarIdRole, "avatarId" },     { SpeakingRole, "speaking" },
             { MutedRole, "muted" },           { LocallyMutedRole, "locallyMuted" },
             { HandRaisedRole, "handRaised" }, { IsLocalRole, "isLocal" } };
}

} // namespace zuvo
