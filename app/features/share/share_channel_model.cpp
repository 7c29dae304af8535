/*
 * Serves a fixed table of social apps to QML, with a status line that changes once the share
 * service has answered. Construction starts load, which gathers the answers in a local map and
 * publishes them in one step, so the waiting texts give way to the final ones together. Reads go
 * through multiData, which takes the constants from the table and asks status for the rest.
 * m_statuses is the only state that changes after construction.
 */
#include "features/share/share_channel_model.h"

#include <QPointer>
#include <array>
#include <vector>

namespace zuvo {

namespace {

struct ChannelRow
{
    // Has to map to a SocialChannel: the label and the status lookup both dereference that
    // mapping.
    ShareAction action;
    const char *icon;
    // Alpha comes first: 0xFF07C160 is opaque, with red 7, green 193 and blue 96.
    QRgb circle;
    const char16_t *fixedStatus; // none: by availability
};

constexpr std::array<ChannelRow, 5> rows = { {
    { ShareAction::wechat, "chat_bubble_outline", 0xFF07C160, nullptr },
    { ShareAction::douyin, "music_note", 0xFF222222, nullptr },
    { ShareAction::kuaishou, "videocam_outline", 0xFFFF6600, nullptr },
    { ShareAction::bilibili, "ondemand_video", 0xFF00A1D6, u"图片分享" },
    { ShareAction::workbuddy, "workspaces_outline", 0xFF2563EB, u"链接与分享图" },
} };

// Every target but workbuddy, which has no id and no adapter.
constexpr std::array<SocialChannel, 5> askedChannels = {
    SocialChannel::bilibili, SocialChannel::xiaohongshu, SocialChannel::douyin,
    SocialChannel::wechat,   SocialChannel::kuaishou,
};

} // namespace

ShareChannelModel::ShareChannelModel(std::shared_ptr<const SocialShareService> service,
                                     QObject *parent)
    : QAbstractListModel(parent)
{
    // The task need not be kept: a QCoro task starts at once and runs on after its handle is gone.
    load(std::move(service));
}

// Takes the service by value, so the coroutine frame keeps it alive through the waits.
QCoro::Task<void> ShareChannelModel::load(std::shared_ptr<const SocialShareService> service)
{
    QPointer<ShareChannelModel> self(this);
    // All started before the first is awaited: the questions run together.
    std::vector<QCoro::Task<ShareAvailability>> pending;
    for (SocialChannel channel : askedChannels)
        pending.push_back(service->availability(channel));
    std::map<SocialChannel, ShareAvailability> statuses;
    // Awaiting in turn costs about as long as the slowest answer, not the sum, because every
    // question is already under way.
    for (std::size_t i = 0; i < askedChannels.size(); ++i)
        statuses[askedChannels[i]] = co_await std::move(pending[i]);
    // The sheet may close and destroy the model during the waits; the members below are then gone.
    if (!self)
        co_return;
    // Stored before the signals, so a view that reads again at once gets the new text.
    m_statuses = std::move(statuses);
    emit dataChanged(index(0), index(rowCount() - 1), { StatusRole });
    emit loadedChanged();
}

QString ShareChannelModel::statusText(std::optional<ShareAvailability> availability)
{
    if (!availability)
        return QStringLiteral("检查中");
    switch (*availability) {
    case ShareAvailability::ready:
        return QStringLiteral("官方分享");
    case ShareAvailability::notConfigured:
        return QStringLiteral("未配置");
    case ShareAvailability::integrationPending:
        return QStringLiteral("待接入");
    case ShareAvailability::sdkMissing:
    case ShareAvailability::associationPending:
        return QStringLiteral("暂不可用");
    case ShareAvailability::notInstalled:
        return QStringLiteral("未安装");
    }
    return {};
}

// A fixed status wins over any answer. Otherwise an empty availability, before loading ends, reads
// as still being checked.
QString ShareChannelModel::status(int row) const
{
    const ChannelRow &entry = rows.at(std::size_t(row));
    if (entry.fixedStatus)
        return QString::fromUtf16(entry.fixedStatus);
    std::optional<ShareAvailability> availability;
    if (m_statuses) {
        const auto found = m_statuses->find(*socialChannelOf(entry.action));
        if (found != m_statuses->end())
            availability = found->second;
    }
    return statusText(availability);
}

int ShareChannelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ShareChannelModel::data(const QModelIndex &index, int role) const
{
    // Wraps the single role in a span so that both read paths share one switch. An invalid index
    // leaves the result an invalid QVariant.
    QModelRoleData roleData(role);
    multiData(index, roleData);
    return roleData.data();
}

void ShareChannelModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return;
    const ChannelRow &entry = rows.at(std::size_t(index.row()));
    for (QModelRoleData &roleData : roleDataSpan) {
        switch (roleData.role()) {
        case LabelRole:
            roleData.setData(socialChannelLabel(*socialChannelOf(entry.action)));
            break;
        case ActionRole:
            roleData.setData(shareActionName(entry.action));
            break;
        case IconRole:
            roleData.setData(QString::fromLatin1(entry.icon));
            break;
        case CircleColorRole:
            roleData.setData(QColor::fromRgba(entry.circle));
            break;
        case StatusRole:
            roleData.setData(status(index.row()));
            break;
        default:
            // Clears the slot because the caller's span may still hold a value from an earlier
            // read.
            roleData.clearData();
        }
    }
}

QHash<int, QByteArray> ShareChannelModel::roleNames() const
{
    return {
        { LabelRole, "label" },   { ActionRole, "action" },
        { IconRole, "icon" },     { CircleColorRole, "circleColor" },
        { StatusRole, "status" },
    };
}

} // namespace zuvo
