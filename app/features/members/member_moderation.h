#pragma once

#include "features/members/member_target.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The moderation of one space's members from its member list: the
// moderation sheet, its dialogs and pickers, and the requests. Each change
// is one request followed by a reload of the Ready snapshot; the notice
// says how it went, only while this object (the list that started it) is
// still there. Nothing is retried or rolled back.
class MemberModeration : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)

public:
    explicit MemberModeration(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    // The clock that timeouts are measured from; the system's UTC clock
    // unless a test sets another.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // A member's profile sheet.
    Q_INVOKABLE void openProfile(QQuickItem *context, const QString &userId);
    // The moderation sheet of a member, then the flow of the chosen row.
    Q_INVOKABLE void manage(QQuickItem *context, const QString &userId);

    // The member as the sheet takes them now; none when not known.
    std::optional<MemberTarget> target(const QString &userId) const;

    // The requests behind the sheet's rows. An empty nickname (after
    // trimming) removes the nickname; a timeout ends `seconds` after the
    // moment of the choice.
    QCoro::Task<void> saveNickname(MemberTarget target, QString text);
    QCoro::Task<void> timeOut(MemberTarget target, int seconds);
    QCoro::Task<void> removeTimeout(MemberTarget target);
    QCoro::Task<void> kick(MemberTarget target);
    QCoro::Task<void> ban(MemberTarget target);

signals:
    void sessionChanged();
    void serverIdChanged();
    // A notice for the snack bar.
    void notice(const QString &text);

private:
    QCoro::Task<void> manageTask(QPointer<QQuickItem> context, QString userId);
    QCoro::Task<void> confirmThen(QPointer<QQuickItem> context, MemberTarget target, bool banning);
    // Waits for the request, then the Ready reload; then the notice.
    QCoro::Task<void> run(QCoro::Task<void> request, QString successText);

    QPointer<AppState> m_session;
    QString m_serverId;
    std::function<QDateTime()> m_now = [] {
        return QDateTime::currentDateTimeUtc();
    };
};

} // namespace zuvo
