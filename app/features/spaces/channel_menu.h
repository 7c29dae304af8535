#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// What the context menu of one channel shows, taken when it opens.
class ChannelMenu
{
    Q_GADGET
    QML_VALUE_TYPE(channelMenu)
    Q_PROPERTY(QString channelId MEMBER channelId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    // "#" or "🔊", the name, and the description on a line of its own.
    Q_PROPERTY(QString header MEMBER header CONSTANT)
    // "通知：" and the label of the effective level.
    Q_PROPERTY(QString levelTitle MEMBER levelTitle CONSTANT)
    // The effective level is "none" (a crossed-out bell).
    Q_PROPERTY(bool silenced MEMBER silenced CONSTANT)
    Q_PROPERTY(bool favourite MEMBER favourite CONSTANT)
    // Rename, description, permissions and delete are offered.
    Q_PROPERTY(bool canManage MEMBER canManage CONSTANT)

public:
    QString channelId;
    QString name;
    QString description;
    QString header;
    QString levelTitle;
    bool silenced = false;
    bool favourite = false;
    bool canManage = false;

    // The label of a stored level: "all", "mentions", "none", else the
    // space's.
    static QString levelLabel(const QString &level);
};

} // namespace zuvo
