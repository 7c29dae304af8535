/*
 * Uploads a picked picture and later saves it together with an optional new user name through the
 * session's auth controller. A save runs from save() through saveTask(), which may stop until
 * providePassword() or cancelPassword() is called, and then into submit(). The coroutines are
 * static and hold a QPointer, so after a wait they can tell that the object is gone.
 */
#include "features/profile/profile_edit_state.h"

#include "core/api/stoat_client.h"
#include "core/platform/platform_utils.h"
#include "state/app_state.h"
#include "state/auth_controller.h"

#include <utility>

namespace zuvo {

ProfileEditState::ProfileEditState(QObject *parent) : QObject(parent) { }

AppState *ProfileEditState::session() const
{
    return m_session;
}

void ProfileEditState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void ProfileEditState::changeAvatar()
{
    if (m_session && !m_uploading && !m_saving)
        changeAvatarTask(this);
}

QCoro::Task<void> ProfileEditState::changeAvatarTask(QPointer<ProfileEditState> self)
{
    const std::optional<PickedFile> picked = co_await pickImageFile();
    if (!self || !picked)
        co_return;
    self->m_localPicture = QUrl::fromLocalFile(picked->path);
    self->m_uploading = true;
    Q_EMIT self->changed();
    std::optional<QString> avatarId;
    // An upload that throws just leaves avatarId empty, and the branch below turns that into the
    // notice.
    try {
        avatarId
            = co_await self->m_session->stoatClient()->uploadAvatar(picked->path, picked->name);
    } catch (...) { }
    if (!self)
        co_return; // the sheet closed: the result is dropped
    self->m_uploading = false;
    if (avatarId) {
        self->m_uploadedAvatarId = avatarId;
    } else {
        self->m_localPicture.clear();
        Q_EMIT self->notice(QStringLiteral("头像上传失败"));
    }
    Q_EMIT self->changed();
}

void ProfileEditState::save(const QString &usernameText)
{
    if (!m_session || m_saving || m_uploading)
        return;
    const auto &user = m_session->auth()->state().user();
    if (!user)
        return;
    // Set before the task starts and kept while the password is asked for, so a second save()
    // returns at the guard above.
    m_saving = true;
    m_errorText.clear();
    Q_EMIT changed();
    const QString trimmed = usernameText.trimmed();
    // A blank field means no renaming, and so does the old name with spaces around it: " ann " for
    // the user "ann" passes nullopt.
    const bool renamed = !trimmed.isEmpty() && trimmed != user->username();
    saveTask(this, renamed ? std::optional(trimmed) : std::nullopt);
}

QCoro::Task<void> ProfileEditState::saveTask(QPointer<ProfileEditState> self,
                                             std::optional<QString> newUsername)
{
    // Without a new name the && stops early, so saving only an avatar does not ask for a password.
    if (newUsername && co_await self->m_session->auth()->requiresUsernamePassword()) {
        if (!self)
            co_return;
        self->m_usernameAwaitingPassword = newUsername;
        Q_EMIT self->passwordRequested();
        co_return;
    }
    if (self)
        submit(self, std::nullopt, newUsername);
}

void ProfileEditState::providePassword(const QString &password)
{
    if (!m_usernameAwaitingPassword)
        return;
    // Taking the name also clears it, so a second answer to the same dialog finds nothing to
    // submit.
    const std::optional<QString> newUsername = std::exchange(m_usernameAwaitingPassword, {});
    submit(this, password, newUsername);
}

void ProfileEditState::cancelPassword()
{
    if (!m_usernameAwaitingPassword)
        return;
    m_usernameAwaitingPassword.reset();
    // submit() will not run for this save, so the flag that save() set has to be cleared here.
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<void> ProfileEditState::submit(QPointer<ProfileEditState> self,
                                           std::optional<QString> password,
                                           std::optional<QString> newUsername)
{
    const std::optional<QString> error = co_await self->m_session->auth()->updateProfile(
        self->m_uploadedAvatarId, password, newUsername);
    if (!self)
        co_return;
    // m_saving stays set on success; only a failure opens the form for another try.
    if (!error) {
        Q_EMIT self->saved();
        co_return;
    }
    self->m_saving = false;
    self->m_errorText = *error;
    Q_EMIT self->changed();
}

} // namespace zuvo
