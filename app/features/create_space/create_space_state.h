#pragma once

#include "features/create_space/space_creator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// Creating a space (blank or from a template) and joining one by id,
// invite code or invite link, with the progress the sheets show. A running
// creation or join goes on when the sheet is dismissed; only its notices
// depend on this object.
class CreateSpaceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(QString progress READ progress NOTIFY creatingChanged)
    Q_PROPERTY(bool joining READ joining NOTIFY joiningChanged)
    // Per template: emoji, title, subtitle, description, nameSuffix,
    // summary, sheetSubtitle, textChannels, voiceChannels and roles ({name,
    // colour, description, icon}).
    Q_PROPERTY(QVariantList templates READ templates CONSTANT)

public:
    explicit CreateSpaceState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    bool creating() const { return m_creating; }
    QString progress() const { return m_progress; }
    bool joining() const { return m_joining; }
    QVariantList templates() const;

    // The signed-in user's name ("我的" without one) and the suffix.
    Q_INVOKABLE QString defaultName(const QString &suffix) const;
    // A blank space for templateIndex -1, else from that template. Does
    // nothing for a blank name or while one runs.
    Q_INVOKABLE void create(const QString &name, int templateIndex);
    Q_INVOKABLE void join(const QString &text);

    QCoro::Task<void> createTask(QString name, int templateIndex);
    QCoro::Task<void> joinTask(QString text);

    // Tests wait on their own clock.
    void setWait(SpaceCreator::Wait wait) { m_wait = std::move(wait); }

signals:
    void sessionChanged();
    void creatingChanged();
    void joiningChanged();
    void created();
    void joined();
    void notice(const QString &text);

private:
    void setCreating(bool creating, const QString &progress);

    QPointer<AppState> m_session;
    bool m_creating = false;
    QString m_progress;
    bool m_joining = false;
    SpaceCreator::Wait m_wait = SpaceCreator::systemWait;
};

} // namespace zuvo
