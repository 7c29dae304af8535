#pragma once

#include "features/share/share_action.h"
#include "features/share/social_share_service.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace zuvo {

// The share sheet's row of social apps: wechat, douyin, kuaishou, bilibili,
// workbuddy. Made once per opened sheet; it asks the service for every
// target's availability at once and shows "检查中" until all answers are
// there, then their status lines.
class ShareChannelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share flow")
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    enum Role {
        LabelRole = Qt::DisplayRole, // "微信", …
        ActionRole = Qt::UserRole, // the action's name: "wechat", …
        IconRole, // a ZuvoIcon name
        CircleColorRole, // the app's colour behind the icon
        StatusRole, // "待接入", "图片分享", …
    };
    Q_ENUM(Role)

    explicit ShareChannelModel(std::shared_ptr<const SocialShareService> service,
                               QObject *parent = nullptr);

    bool isLoaded() const { return m_statuses.has_value(); }

    // "检查中" while unknown, else what the availability means to the user.
    static QString statusText(std::optional<ShareAvailability> availability);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void loadedChanged();

private:
    QCoro::Task<void> load(std::shared_ptr<const SocialShareService> service);
    QString status(int row) const;

    std::optional<std::map<SocialChannel, ShareAvailability>> m_statuses;
};

} // namespace zuvo
