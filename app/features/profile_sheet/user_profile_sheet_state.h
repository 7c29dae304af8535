#pragma once

#include "core/models/stoat_user.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQuickItem;

namespace zuvo {

// What the profile sheet of one user shows and does: the user as the
// session knows them (none until loaded), whether it is the signed-in user,
// whether either side blocked the other, and the copy, block, unblock and
// report actions. Follows every change of the users, the session and the
// relationships.
class UserProfileSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged REQUIRED)
    // The StoatUser, or null while not loaded.
    Q_PROPERTY(QVariant user READ qmlUser NOTIFY userChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY userChanged)
    Q_PROPERTY(QString presenceLabel READ presenceLabel NOTIFY userChanged)
    Q_PROPERTY(bool isSelf READ isSelf NOTIFY selfChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit UserProfileSheetState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId);

    const std::optional<StoatUser> &user() const { return m_user; }
    bool loaded() const { return m_user.has_value(); }
    QString presenceLabel() const { return labelFor(m_user); }
    bool isSelf() const { return m_isSelf; }
    bool blocked() const { return m_blocked; }
    bool busy() const { return m_busy; }

    // "在线", "离开", "勿扰" or "离线", by the presence dot's rule.
    static QString labelFor(const std::optional<StoatUser> &user);

    // Copies the id and tells so.
    Q_INVOKABLE void copyId();
    // Asks for confirmation in context's view, then blocks; on success the
    // sheet is asked to close.
    Q_INVOKABLE void block(QQuickItem *context);
    // Unblocks at once; on success the sheet is asked to close.
    Q_INVOKABLE void unblock();
    // Opens the report form for the user above the sheet.
    Q_INVOKABLE void report(QQuickItem *context);

signals:
    void sessionChanged();
    void userIdChanged();
    void userChanged();
    void selfChanged();
    void blockedChanged();
    void busyChanged();
    // The action is done; the sheet closes.
    void closeRequested();

private:
    void rewire();
    void refreshUser();
    void refreshSelf();
    void refreshBlocked();
    void setBusy(bool busy);
    void notify(const QString &text);
    QCoro::Task<void> blockTask(QPointer<QQuickItem> context);
    QCoro::Task<void> unblockTask();
    QVariant qmlUser() const { return m_user ? QVariant::fromValue(*m_user) : QVariant(); }

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    QString m_userId;
    std::optional<StoatUser> m_user;
    bool m_isSelf = false;
    bool m_blocked = false;
    bool m_busy = false;
};

} // namespace zuvo
