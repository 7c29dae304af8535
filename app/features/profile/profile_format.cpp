/*
 * Turns stored settings values into the texts and colours of the profile tab; the presence
 * functions share one table, which also fills the presence sheet.
 */
#include "features/profile/profile_format.h"

#include <cmath>

namespace zuvo::profile_format {

const QList<PresenceChoice> &presenceChoices()
{
    // Built on the first call and kept for good, so the references that choiceFor() hands out into
    // it stay valid.
    static const QList<PresenceChoice> choices {
        { QStringLiteral("Online"), QStringLiteral("在线"), QColor(0xFF3BA55D),
          QStringLiteral("所有人可见你在线") },
        { QStringLiteral("Idle"), QStringLiteral("离开"), QColor(0xFFFAA81A),
          QStringLiteral("头像显示离开状态") },
        { QStringLiteral("Busy"), QStringLiteral("勿扰"), QColor(0xFFED4245),
          QStringLiteral("头像显示勿扰状态") },
        { QStringLiteral("Invisible"), QStringLiteral("隐身"), QColor(0xFF747F8D),
          QStringLiteral("对他人显示为离线") },
    };
    return choices;
}

namespace {

const PresenceChoice &choiceFor(const std::optional<QString> &presence)
{
    for (const PresenceChoice &choice : presenceChoices()) {
        if (presence && choice.value == *presence)
            return choice;
    }
    // The fallback is the first row, so "Online" must stay at the top of the table.
    return presenceChoices().first();
}

// Zero-padded hours and minutes: 65 gives "01:05". The input should lie in 0 to 1439 to read as a
// time of day.
QString clockText(int minuteOfDay)
{
    return QStringLiteral("%1:%2")
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString selfPresenceLabel(const std::optional<QString> &presence)
{
    return choiceFor(presence).label;
}

QColor selfPresenceColor(const std::optional<QString> &presence)
{
    return choiceFor(presence).color;
}

QString dndLabel(std::optional<int> start, std::optional<int> end)
{
    if (!start || !end)
        return QStringLiteral("关闭");
    return clockText(*start) + QStringLiteral(" – ") + clockText(*end);
}

QString fontScaleLabel(double scale)
{
    // These are exact comparisons, so just the very values listed get a name; 1.2 falls through to
    // "120%".
    if (scale == 0.85)
        return QStringLiteral("较小");
    if (scale == 1.0)
        return QStringLiteral("标准");
    if (scale == 1.15)
        return QStringLiteral("较大");
    if (scale == 1.3)
        return QStringLiteral("特大");
    return QString::number(std::lround(scale * 100)) + u'%';
}

} // namespace zuvo::profile_format
