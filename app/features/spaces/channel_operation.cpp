#include "features/spaces/channel_operation.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

ChannelOperation::ChannelOperation(QObject *parent) : BusyOperation(parent) { }

bool ChannelOperation::renameChannel(const QString &channelId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(run(Kind::rename, channelId, trimmed));
    return true;
}

bool ChannelOperation::editDescription(const QString &channelId, const QString &description)
{
    if (!begin())
        return false;
    fireAndForget(run(Kind::describe, channelId, description.trimmed().left(200)));
    return true;
}

bool ChannelOperation::deleteChannel(const QString &channelId, const QString &name)
{
    if (!begin())
        return false;
    fireAndForget(run(Kind::remove, channelId, name));
    return true;
}

QCoro::Task<void> ChannelOperation::run(Kind kind, QString channelId, QString text)
{
    QPointer<ChannelOperation> self(this);
    AppState *session = m_session;
    bool failed = false;
    try {
        StoatClient *client = session->stoatClient();
        switch (kind) {
        case Kind::rename:
            co_await client->editChannel(channelId, text);
            break;
        case Kind::describe:
            co_await client->editChannelDescription(channelId, text);
            break;
        case Kind::remove:
            co_await client->deleteChannel(channelId);
            break;
        }
        co_await session->auth()->refreshReady();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        end(false,
            kind == Kind::remove ? QStringLiteral("删除失败，请重试")
                                 : QStringLiteral("修改失败，请重试"));
        co_return;
    }
    emit changed();
    switch (kind) {
    case Kind::rename:
        end(true, QStringLiteral("频道已重命名"));
        break;
    case Kind::describe:
        end(true, QStringLiteral("频道描述已更新"));
        break;
    case Kind::remove:
        end(true, QStringLiteral("频道「%1」已删除").arg(text));
        break;
    }
}

} // namespace zuvo
