#pragma once

#include "features/voice/voice_participants_model.h"
#include "state/voice/voice_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

class AppState;

// What the voice page and the voice bar show of the one voice call, and the
// call's switches. Holds no state of its own beyond the current VoiceState.
class VoiceCallView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(zuvo::VoiceState state READ state NOTIFY stateChanged)
    Q_PROPERTY(zuvo::VoiceParticipantsModel *participants READ participants CONSTANT)
    Q_PROPERTY(QString pageSubtitle READ pageSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(bool barShown READ barShown NOTIFY stateChanged)
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY stateChanged)
    Q_PROPERTY(QString barSubtitle READ barSubtitle NOTIFY stateChanged)

public:
    explicit VoiceCallView(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    VoiceState state() const;
    VoiceParticipantsModel *participants() const { return m_participants; }

    // "连接中…", or the head count with the raised hands.
    QString pageSubtitle() const;
    QString emptyText() const;
    // Something to show: a call, a join under way or a failed join.
    bool barShown() const;
    QString barTitle() const;
    QString barSubtitle() const;

    Q_INVOKABLE void toggleMic();
    Q_INVOKABLE void toggleSpeaker();
    Q_INVOKABLE void toggleAins();
    Q_INVOKABLE void toggleHand();
    Q_INVOKABLE void leave();

    // The participant menu's entries for that participant, read once from
    // the call and the snapshot: maps of "action", "label", "icon",
    // "destructive" and "done".
    Q_INVOKABLE QVariantList participantActions(const QString &identity) const;
    // Runs one entry; context is the view that shows the profile sheet.
    Q_INVOKABLE void runParticipantAction(QObject *context, const QString &identity, int action,
                                          const QString &done);

signals:
    void sessionChanged();
    void stateChanged();
    // An established call ended (left, lost or sent away by the host).
    void callEnded();
    // A snack bar text.
    void notice(const QString &text);

private:
    void onStateChanged();
    // Changes a member's voice rights in the call's space, tells the member
    // and reloads the snapshot.
    QCoro::Task<void> applyVoicePermission(QString identity, QString ok,
                                           std::optional<bool> publish,
                                           std::optional<bool> receive);
    std::optional<QString> callSpaceId() const;

    QPointer<AppState> m_session;
    VoiceParticipantsModel *m_participants;
    bool m_wasEstablished = false;
};

} // namespace zuvo
