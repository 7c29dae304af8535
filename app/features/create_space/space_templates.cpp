/*
 * Holds the built-in space templates as one constant list and counts their channels by kind.
 * CreateSpaceState shows the list to the user and passes a chosen entry to SpaceCreator, which
 * builds the space from it. A position in the list is what identifies a template to create(), so
 * the order shown and the order used for creation must stay the same.
 */
#include "features/create_space/space_templates.h"

#include <algorithm>

namespace zuvo {

int SpaceTemplate::textChannelCount() const
{
    return int(std::count_if(channels.begin(), channels.end(),
                             [](const TplChannel &channel) { return !channel.voice; }));
}

int SpaceTemplate::voiceChannelCount() const
{
    // Whatever is not a text channel is a voice channel, so the two counts always add up to the
    // size of the list.
    return int(channels.size()) - textChannelCount();
}

namespace {

// Puts the text channels before the voice channels, each group in the order given, which is also
// the order stepByStep() creates them in. A name may occur in both groups, as "游戏" does in the
// first template; the voice flag alone tells the two apart.
QList<TplChannel> channelsOf(const QStringList &text, const QStringList &voice)
{
    QList<TplChannel> channels;
    for (const QString &name : text)
        channels.append({ name, false });
    for (const QString &name : voice)
        channels.append({ name, true });
    return channels;
}

// Shared by three of the templates; the guild template has "会长" as its top role instead. The
// values are positional: name, colour, description, icon. A colour needs "#" and six hexadecimal
// digits, or the sheet shows grey.
const TplRole admin { QStringLiteral("管理员"), QStringLiteral("#E0443E"),
                      QStringLiteral("拥有管理频道与成员的一切权限"), QStringLiteral("shield") };

} // namespace

const QList<SpaceTemplate> &spaceTemplates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The entries copy admin, so that first call must not come from another file's static
    // initialiser, which might run before admin exists. Within an entry the texts are emoji,
    // title, subtitle, description and name suffix, in that order. The suffix starts with a space
    // because defaultName() joins it straight to the user name: "ann" gives "ann 和朋友的空间".
    static const QList<SpaceTemplate> templates {
        { QStringLiteral("🎮"),
          QStringLiteral("和朋友一起玩"),
          QStringLiteral("随时组队开黑，畅快语音聊天"),
          QStringLiteral("为朋友开黑量身打造：开个语音就能聊，重要的事写进备忘录。"),
          QStringLiteral(" 和朋友的空间"),
          channelsOf({ QStringLiteral("综合"), QStringLiteral("游戏"), QStringLiteral("备忘录") },
                     { QStringLiteral("游戏"), QStringLiteral("音乐"), QStringLiteral("闲聊") }),
          { admin,
            { QStringLiteral("文字频道管理员"), QStringLiteral("#4A90E2"),
              QStringLiteral("可以管理文字频道中的消息"), QStringLiteral("tag") },
            { QStringLiteral("语音频道管理员"), QStringLiteral("#35C4A0"),
              QStringLiteral("可以管理语音频道中的成员"), QStringLiteral("graphic_eq") } } },
        { QStringLiteral("🐙"),
          QStringLiteral("我有一个公会"),
          QStringLiteral("集结公会成员，协作开荒打本"),
          QStringLiteral("从招新到开荒，公会运转需要的一切频道都已就位。"),
          QStringLiteral(" 的公会空间"),
          channelsOf(
              { QStringLiteral("公告"), QStringLiteral("招募"), QStringLiteral("组队大厅"),
                QStringLiteral("战利品展示") },
              { QStringLiteral("开荒本"), QStringLiteral("日常副本"), QStringLiteral("休闲酒吧") }),
          { { QStringLiteral("会长"), QStringLiteral("#ECA600"),
              QStringLiteral("公会最高管理者，拥有全部管理权限"),
              QStringLiteral("workspace_premium") },
            { QStringLiteral("干部"), QStringLiteral("#F2994A"),
              QStringLiteral("协助会长管理公会日常事务"), QStringLiteral("manage_accounts") },
            { QStringLiteral("精英成员"), QStringLiteral("#9B51E0"),
              QStringLiteral("表现活跃的核心成员"), QStringLiteral("star") },
            { QStringLiteral("成员"), QStringLiteral("#68707C"), QStringLiteral("公会正式成员"),
              QStringLiteral("person") } } },
        { QStringLiteral("👥"),
          QStringLiteral("发展一个社区"),
          QStringLiteral("聚集同好伙伴，共建活跃社区"),
          QStringLiteral("内容分享、答疑、闲聊分区明确，帮助社区自发生长。"),
          QStringLiteral(" 的社区空间"),
          channelsOf({ QStringLiteral("公告"), QStringLiteral("综合讨论"),
                       QStringLiteral("作品分享"), QStringLiteral("提问求助") },
                     { QStringLiteral("大厅"), QStringLiteral("自习室") }),
          { admin,
            { QStringLiteral("运营团队"), QStringLiteral("#ECA600"),
              QStringLiteral("负责社区日常运营与活动策划"), QStringLiteral("campaign") },
            { QStringLiteral("认证成员"), QStringLiteral("#57C46B"),
              QStringLiteral("通过认证的资深社区成员"), QStringLiteral("verified_user") },
            { QStringLiteral("新成员"), QStringLiteral("#68707C"),
              QStringLiteral("刚加入社区，欢迎常来"), QStringLiteral("person") } } },
        { QStringLiteral("🐱"),
          QStringLiteral("粉丝聚集地"),
          QStringLiteral("汇聚热爱，一起交流互动"),
          QStringLiteral("应援、二创、夜聊各得其所，让同好找到组织。"),
          QStringLiteral(" 的粉丝空间"),
          channelsOf({ QStringLiteral("公告"), QStringLiteral("应援打卡"),
                       QStringLiteral("日常闲聊"), QStringLiteral("二创作品") },
                     { QStringLiteral("夜聊电台"), QStringLiteral("茶话会") }),
          { admin,
            { QStringLiteral("创作者"), QStringLiteral("#9B51E0"),
              QStringLiteral("产出二创内容的认证创作者"), QStringLiteral("brush") },
            { QStringLiteral("粉丝"), QStringLiteral("#ECA600"), QStringLiteral("聚集在此的同好"),
              QStringLiteral("favorite") } } },
    };
    return templates;
}

} // namespace zuvo
