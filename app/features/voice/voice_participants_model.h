#pragma once

#include "core/widgets/row_list_model.h"
#include "state/voice/voice_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class AppState;

// One participant of the call with the local user's marks for them.
struct VoiceParticipantRow
{
    VoiceParticipant participant;
    bool locallyMuted = false;
    bool handRaised = false;
    const QString &key() const { return participant.identity; }
    friend bool operator==(const VoiceParticipantRow &, const VoiceParticipantRow &) = default;
};

// The participants of the voice call, as the voice page's grid shows them.
class VoiceParticipantsModel : public RowListModel<VoiceParticipantRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through VoiceCallView.participants")

public:
    enum Role {
        IdentityRole = Qt::DisplayRole, // the participant's user id
        DisplayNameRole = Qt::UserRole, // known username, else reported name, else id
        AvatarIdRole, // the known user's avatar id, or ""
        SpeakingRole, // heard above the threshold just now
        MutedRole, // the participant's microphone is off
        LocallyMutedRole, // muted for the local user only
        HandRaisedRole, // the hand is raised
        IsLocalRole, // the local user
    };
    Q_ENUM(Role)

    explicit VoiceParticipantsModel(QObject *parent = nullptr);

    void setSession(AppState *session);
    // Takes a new call state: rows of the same participants change in
    // place; those who left or came are removed or inserted.
    void update(const VoiceState &state);

    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant rowData(const VoiceParticipantRow &row, int role) const override;

    QPointer<AppState> m_session;
};

} // namespace zuvo
