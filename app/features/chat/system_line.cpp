/*
 * Builds the text of a system message by joining the author's name to a phrase looked up by
 * message type in a fixed table.
 */
#include "features/chat/system_line.h"

#include "core/models/stoat_message.h"

#include <QStringView>
#include <optional>

namespace zuvo {

namespace {

struct SystemAction
{
    QStringView type;
    QStringView action;
};

constexpr SystemAction systemActions[] = {
    { u"message_pinned", u"置顶了一条消息" },
    { u"message_unpinned", u"取消了一条置顶" },
    { u"user_joined", u"加入了空间" },
    { u"user_left", u"离开了空间" },
    { u"user_kicked", u"被移出了空间" },
    { u"user_banned", u"被封禁了" },
    { u"channel_renamed", u"重命名了频道" },
    { u"channel_description_changed", u"修改了频道简介" },
    { u"channel_icon_changed", u"更换了频道图标" },
    { u"channel_ownership_changed", u"转让了频道所有权" },
};

// Types this client does not know yet still read as a sentence.
constexpr QStringView unknownAction = u"进行了一项操作";

// The returned view points at a string literal, so it stays valid after the call.
QStringView actionOf(const QString &type)
{
    for (const SystemAction &entry : systemActions) {
        if (entry.type == type)
            return entry.action;
    }
    return unknownAction;
}

} // namespace

QString systemLineText(const StoatMessage &message, const UserNameLookup &userName)
{
    std::optional<QString> actor;
    // The lookup may be empty, so it is tested before the call. Without a lookup or a name, the
    // actor reads "系统".
    if (userName)
        actor = userName(message.authorId());
    QString text = actor.value_or(QStringLiteral("系统"));
    // A message without a type matches no entry and gets the general phrase. For "user_joined" and
    // the name "Ann" the line is "Ann加入了空间".
    text += actionOf(message.systemType().value_or(QString()));
    return text;
}

} // namespace zuvo
