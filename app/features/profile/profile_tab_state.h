#pragma once

#include "core/theme/zuvo_theme.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The profile tab "设置": the signed-in user as the user card shows them,
// the settings rows' current values, and the operations behind the rows.
// It keeps no state of its own beyond the account deletion in progress;
// everything else is read from the session's controllers.
class ProfileTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString username READ username NOTIFY userChanged)
    Q_PROPERTY(QString avatarId READ avatarId NOTIFY userChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY userChanged)
    Q_PROPERTY(QString presence READ presence NOTIFY userChanged)
    Q_PROPERTY(QString presenceLabel READ presenceLabel NOTIFY userChanged)
    Q_PROPERTY(QColor presenceColor READ presenceColor NOTIFY userChanged)
    Q_PROPERTY(QString dndLabel READ dndLabel NOTIFY notificationsChanged)
    Q_PROPERTY(int dndStart READ dndStart NOTIFY notificationsChanged)
    Q_PROPERTY(int dndEnd READ dndEnd NOTIFY notificationsChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled NOTIFY notificationsChanged)
    Q_PROPERTY(zuvo::ZuvoTheme::Mode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY fontScaleChanged)
    Q_PROPERTY(QString fontScaleLabel READ fontScaleLabel NOTIFY fontScaleChanged)
    Q_PROPERTY(QString instanceHost READ instanceHost NOTIFY sessionChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QString feedbackAddress READ feedbackAddress CONSTANT)
    Q_PROPERTY(QString legalNotice READ legalNotice CONSTANT)
    Q_PROPERTY(bool deletingAccount READ deletingAccount NOTIFY deletingAccountChanged)

public:
    explicit ProfileTabState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);

    bool hasUser() const;
    QString userId() const;
    QString username() const;
    QString avatarId() const;
    QString statusText() const;
    // The presence as sent; empty when the user has none.
    QString presence() const;
    QString presenceLabel() const;
    QColor presenceColor() const;
    QString dndLabel() const;
    // Minutes of the day; -1 while the window is off.
    int dndStart() const;
    int dndEnd() const;
    bool soundEnabled() const;
    ZuvoTheme::Mode themeMode() const;
    double fontScale() const;
    QString fontScaleLabel() const;
    QString instanceHost() const;
    QString versionText() const { return m_versionText; }
    QString feedbackAddress() const;
    QString legalNotice() const;
    bool deletingAccount() const { return m_deletingAccount; }

    // The presence sheet's rows: value, label, color, explanation.
    Q_INVOKABLE static QVariantList presenceChoices();

    Q_INVOKABLE void refreshSelf();
    Q_INVOKABLE void setPresence(const QString &value);
    // Saves the custom status (trimmed; empty clears it); statusSaved
    // follows either way.
    Q_INVOKABLE void saveStatus(const QString &text);
    Q_INVOKABLE void copyUserId();
    // Both bounds in minutes of the day, or -1 for both to switch it off.
    Q_INVOKABLE void setDnd(int start, int end);
    Q_INVOKABLE void setSoundEnabled(bool enabled);
    Q_INVOKABLE void setThemeMode(zuvo::ZuvoTheme::Mode mode);
    Q_INVOKABLE void setFontScale(double scale);
    // "https://" + instance host + path in the browser ("/terms/", …).
    Q_INVOKABLE void openLegal(const QString &path);
    Q_INVOKABLE void openFeedback();
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void sessionChanged();
    void userChanged();
    void notificationsChanged();
    void themeModeChanged();
    void fontScaleChanged();
    void versionTextChanged();
    void deletingAccountChanged();
    void statusSaved();
    // A line for the snack bar.
    void notice(const QString &text);

private:
    static QCoro::Task<void> loadVersion(QPointer<ProfileTabState> self);
    static QCoro::Task<void> refreshSelfTask(QPointer<ProfileTabState> self);
    static QCoro::Task<void> setPresenceTask(QPointer<ProfileTabState> self, QString value);
    static QCoro::Task<void> saveStatusTask(QPointer<ProfileTabState> self, QString text);
    static QCoro::Task<void> deleteAccountTask(QPointer<ProfileTabState> self);

    QPointer<AppState> m_session;
    QString m_versionText;
    bool m_deletingAccount = false;
};

} // namespace zuvo
