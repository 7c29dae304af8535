/*
 * Runs the space menu's server requests as coroutines. Each public method calls begin and, if that
 * succeeds, launches its task without waiting for it, so true means started and not done. A task
 * makes its request, reloads the snapshot, then emits changed and calls end; if a request throws,
 * it calls end with false and emits no changed. As long as the object lives, each path through a
 * task has to reach end, which closes what begin opened.
 */
#include "features/spaces/space_operation.h"

#include "core/platform/platform_utils.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

SpaceOperation::SpaceOperation(QObject *parent) : BusyOperation(parent) { }

bool SpaceOperation::createChannel(const QString &spaceId, const QString &name, bool voice)
{
    const QString trimmed = name.trimmed();
    // The blank check comes before begin, because a successful begin must be matched by the task's
    // end. A name of spaces only is refused, and "  news " is sent as "news".
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(createChannelTask(spaceId, trimmed, voice));
    return true;
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings could dangle after a suspension.
QCoro::Task<void> SpaceOperation::createChannelTask(QString spaceId, QString name, bool voice)
{
    // The object may be destroyed while a request is pending, so its members are used after a wait
    // only if self is still set.
    QPointer<SpaceOperation> self(this);
    AppState *session = m_session;
    try {
        co_await session->stoatClient()->createChannel(spaceId, name, voice);
        // The reload sits inside the try, so if it throws, the operation is reported as failed
        // even though the request before it went through.
        co_await session->auth()->refreshReady();
    } catch (...) {
        if (self)
            end(false, QStringLiteral("创建失败，请重试"));
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, {});
}

bool SpaceOperation::renameSpace(const QString &spaceId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(renameSpaceTask(spaceId, trimmed));
    return true;
}

QCoro::Task<void> SpaceOperation::renameSpaceTask(QString spaceId, QString name)
{
    QPointer<SpaceOperation> self(this);
    AppState *session = m_session;
    try {
        co_await session->stoatClient()->editServer(spaceId, name);
        co_await session->auth()->refreshReady();
    } catch (...) {
        if (self)
            end(false, {});
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, {});
}

bool SpaceOperation::changePicture(const QString &spaceId, bool banner)
{
    if (!begin())
        return false;
    fireAndForget(changePictureTask(spaceId, banner));
    return true;
}

QCoro::Task<void> SpaceOperation::changePictureTask(QString spaceId, bool banner)
{
    QPointer<SpaceOperation> self(this);
    AppState *session = m_session;
    const QString failed
        = banner ? QStringLiteral("横幅更新失败，请重试") : QStringLiteral("图标更新失败，请重试");
    std::optional<PickedFile> file;
    try {
        // An exception from the picker leaves file empty, so it ends just like a cancelled pick.
        file = co_await pickImageFile();
    } catch (...) { }
    if (!self)
        co_return;
    if (!file || !session) {
        end(false, {});
        co_return;
    }
    try {
        StoatClient *client = session->stoatClient();
        if (banner) {
            // The upload has to come first, since the edit refers to the picture by the id it
            // returns.
            const QString id = co_await client->uploadServerBanner(file->path, file->name);
            co_await client->editServerBanner(spaceId, id);
        } else {
            const QString id = co_await client->uploadServerIcon(file->path, file->name);
            co_await client->editServerIcon(spaceId, id);
        }
        co_await session->auth()->refreshReady();
    } catch (...) {
        if (self)
            end(false, failed);
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, banner ? QStringLiteral("横幅已更新") : QStringLiteral("图标已更新"));
}

bool SpaceOperation::leaveOrDelete(const QString &spaceId, bool deleting)
{
    if (!begin())
        return false;
    fireAndForget(leaveOrDeleteTask(spaceId, deleting));
    return true;
}

QCoro::Task<void> SpaceOperation::leaveOrDeleteTask(QString spaceId, bool deleting)
{
    QPointer<SpaceOperation> self(this);
    AppState *session = m_session;
    try {
        // Leaving and deleting send the same request; the deleting flag only selects the failure
        // text below.
        co_await session->stoatClient()->leaveOrDeleteServer(spaceId);
        co_await session->auth()->refreshReady();
    } catch (...) {
        if (self)
            end(false,
                deleting ? QStringLiteral("删除失败，请重试") : QStringLiteral("离开失败，请重试"));
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, {});
}

} // namespace zuvo
