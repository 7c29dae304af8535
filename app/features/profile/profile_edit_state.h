#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The profile editing sheet: a new avatar is uploaded at once but becomes
// the user's only when the sheet is saved; a new user name may need the
// current password first. Lives as long as the sheet.
class ProfileEditState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QUrl localPicture READ localPicture NOTIFY changed)
    Q_PROPERTY(QString uploadedAvatarId READ uploadedAvatarId NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit ProfileEditState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);

    bool uploading() const { return m_uploading; }
    bool saving() const { return m_saving; }
    // The chosen picture while it uploads and after; empty otherwise.
    QUrl localPicture() const { return m_localPicture; }
    QString uploadedAvatarId() const { return m_uploadedAvatarId.value_or(QString()); }
    QString errorText() const { return m_errorText; }

    // "更换头像": picks a picture and uploads it.
    Q_INVOKABLE void changeAvatar();
    // "保存" with the user name field's text.
    Q_INVOKABLE void save(const QString &usernameText);
    // The answer of the password dialog that passwordRequested() opened.
    Q_INVOKABLE void providePassword(const QString &password);
    Q_INVOKABLE void cancelPassword();

Q_SIGNALS:
    void sessionChanged();
    void changed();
    // Ask for the current password ("验证当前密码").
    void passwordRequested();
    // The profile was saved: the sheet closes.
    void saved();
    void notice(const QString &text);

private:
    static QCoro::Task<void> changeAvatarTask(QPointer<ProfileEditState> self);
    static QCoro::Task<void> saveTask(QPointer<ProfileEditState> self,
                                      std::optional<QString> newUsername);
    static QCoro::Task<void> submit(QPointer<ProfileEditState> self,
                                    std::optional<QString> password,
                                    std::optional<QString> newUsername);

    QPointer<AppState> m_session;
    bool m_uploading = false;
    bool m_saving = false;
    QUrl m_localPicture;
    std::optional<QString> m_uploadedAvatarId;
    QString m_errorText;
    std::optional<QString> m_usernameAwaitingPassword;
};

} // namespace zuvo
