/*
 * Builds the three kinds of share content as plain values, with every text and link finished at
 * construction. The named builders compose title, summary and link from models or strings and pass
 * them to the one constructor; text() later joins those fields for copying or handing on. Nothing
 * is looked up again afterwards, so a value does not follow later changes to its message or
 * configuration.
 */
#include "features/share/zuvo_share_data.h"

#include "config/instance_config.h"
#include "core/models/stoat_message.h"

#include <QStringList>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

QString attachmentKind(const StoatAttachment &attachment)
{
    if (attachment.isImage())
        return QStringLiteral("图片");
    if (attachment.isVideo())
        return QStringLiteral("视频");
    if (attachment.isAudio())
        return QStringLiteral("语音");
    return QStringLiteral("附件");
}

} // namespace

ZuvoShareData::ZuvoShareData(ZuvoShareKind kind, QString title, QString summary, QString link)
    : m_kind(kind),
      m_title(std::move(title)),
      m_summary(std::move(summary)),
      m_link(std::move(link))
{ }

// Author "Ann", text "  hi  " and an image "a.png" give the title "Ann 的消息" and the summary
// "hi\n[图片] a.png". The link ends in the channel id followed by the message id.
ZuvoShareData ZuvoShareData::message(const QString &authorName, const InstanceConfig &config,
                                     const StoatMessage &message)
{
    QStringList parts;
    // Text of blanks alone adds no part, so the summary never opens with an empty line; without
    // attachments either, it stays empty.
    if (const QString content = message.content().trimmed(); !content.isEmpty())
        parts.append(content);
    for (const StoatAttachment &attachment : message.attachments())
        parts.append(u'[' + attachmentKind(attachment) + u"] "_s + attachment.filename());
    return ZuvoShareData(ZuvoShareKind::message, authorName + u" 的消息"_s, parts.join(u'\n'),
                         u"https://"_s + config.host() + u"/app/channel/"_s + message.channelId()
                             + u'/' + message.id());
}

ZuvoShareData ZuvoShareData::invitation(const QString &spaceName, const QString &invitationUrl)
{
    return ZuvoShareData(ZuvoShareKind::invitation, u"邀请加入 "_s + spaceName,
                         u"我在 ZUVONelu的「"_s + spaceName + u"」，一起加入吧！"_s, invitationUrl);
}

ZuvoShareData ZuvoShareData::application(const InstanceConfig &config)
{
    return ZuvoShareData(ZuvoShareKind::application, QStringLiteral("ZUVONelu"),
                         QStringLiteral("和好友聊天，一起加入社区、交流和语音互动。"),
                         u"https://"_s + config.host() + u'/');
}

// An empty summary keeps its line: title "A" and link "L" give "A\n\nL".
QString ZuvoShareData::text() const
{
    return m_title + u'\n' + m_summary + u'\n' + m_link;
}

} // namespace zuvo
