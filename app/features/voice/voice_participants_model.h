#pragma once

#include "state/voice/voice_state.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class AppState;

// The participants of the voice call, as the voice page's grid shows them.
class VoiceParticipantsModel : public QAbstractListModel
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

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        VoiceParticipant participant;
        bool locallyMuted = false;
        bool handRaised = false;
        const QString &key() const { return participant.identity; }
        friend bool operator==(const Row &, const Row &) = default;
    };
    template<typename Model, typename R> friend void replaceRows(Model &, QList<R> &, QList<R>);

    QVariant value(const Row &row, int role) const;

    QPointer<AppState> m_session;
    QList<Row> m_rows;
};

} // namespace zuvo
