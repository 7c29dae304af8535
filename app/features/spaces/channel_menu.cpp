#include "features/spaces/channel_menu.h"

namespace zuvo {

QString ChannelMenu::levelLabel(const QString &level)
{
    if (level == QLatin1String("all"))
        return QStringLiteral("全部消息");
    if (level == QLatin1String("mentions"))
        return QStringLiteral("仅@我");
    if (level == QLatin1String("none"))
        return QStringLiteral("不接收");
    return QStringLiteral("跟随空间");
}

} // namespace zuvo
