#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace zuvo::profile_format {

// The own presence as the profile tab names and colours it; none and any
// value it does not know read as "Online".
QString selfPresenceLabel(const std::optional<QString> &presence);
QColor selfPresenceColor(const std::optional<QString> &presence);

// One choice of the presence sheet, in the sheet's order.
struct PresenceChoice
{
    QString value;
    QString label;
    QColor color;
    QString explanation;
};
const QList<PresenceChoice> &presenceChoices();

// "关闭" without both bounds, else "HH:mm – HH:mm" of the minutes of the day.
QString dndLabel(std::optional<int> start, std::optional<int> end);

// The table's name of a scale ("较小" … "特大"), else its percentage.
QString fontScaleLabel(double scale);

} // namespace zuvo::profile_format
