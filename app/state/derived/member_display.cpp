/*
 * Works out how a user appears in a space purely from the maps passed in: a name with fallbacks,
 * and a colour searched for among the member's roles and parsed by rgbOf().
 */
#include "state/derived/member_display.h"

#include "state/ready/ready_snapshot.h"

namespace zuvo {

namespace {

// Six hexadecimal digits after "#", as a 24-bit number.
std::optional<quint32> rgbOf(const QString &colour)
{
    // The length check keeps at(i) within the text for i up to 6.
    if (colour.size() < 7 || !colour.startsWith(u'#'))
        return std::nullopt;
    quint32 rgb = 0;
    for (qsizetype i = 1; i <= 6; ++i) {
        const char16_t c = colour.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = int(c - u'0');
        else if (c >= u'a' && c <= u'f')
            digit = int(c - u'a') + 10;
        else if (c >= u'A' && c <= u'F')
            digit = int(c - u'A') + 10;
        if (digit < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up four bits, so "#1A2b3C" gives 0x1A2B3C.
        rgb = (rgb << 4) | quint32(digit);
    }
    return rgb;
}

} // namespace

QString memberDisplayName(const MemberMap &members, const UserMap &users,
                          const std::optional<QString> &serverId, const QString &userId)
{
    if (serverId) {
        // A user who is no member of the space, or has no nickname there, falls through to the
        // username.
        if (const StoatMember *member = members.find(ReadySnapshot::memberKey(*serverId, userId))) {
            if (member->nickname())
                return *member->nickname();
        }
    }
    if (const StoatUser *user = users.find(userId))
        return user->username();
    return userId;
}

std::optional<QColor> memberRoleColor(const SpaceMap &servers, const MemberMap &members,
                                      const std::optional<QString> &serverId, const QString &userId)
{
    if (!serverId)
        return std::nullopt;
    const StoatMember *member = members.find(ReadySnapshot::memberKey(*serverId, userId));
    if (!member || member->roles().isEmpty())
        return std::nullopt;
    const StoatServer *space = servers.find(*serverId);
    if (!space)
        return std::nullopt;
    // A role that is unknown, has no colour or has an unreadable one is passed over rather than
    // ending the search: with colours none, "red" and "#00ff80" in that order, the result is 0,
    // 255, 128.
    for (const QString &roleId : member->roles()) {
        const StoatRole *role = space->roles().find(roleId);
        if (!role || !role->colour())
            continue;
        if (const std::optional<quint32> rgb = rgbOf(*role->colour()))
            return QColor::fromRgb(int((*rgb >> 16) & 0xFF), int((*rgb >> 8) & 0xFF),
                                   int(*rgb & 0xFF));
    }
    return std::nullopt;
}

} // namespace zuvo
