/*
 * Builds a message's action menu from the message and the signed-in user's id, then turns it into
 * variant maps for the view. Which entries appear, and how some are worded, depends on whether the
 * message is the user's own, whether it is pending or failed, whether it is pinned, and whether it
 * holds text or pictures. The order of the appends is the order of the menu. Nothing is kept
 * between calls, so a menu describes the message as it was when built.
 */
#include "features/chat/message_menu.h"

#include "features/chat/chat_composer.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

MessageMenu MessageMenu::of(const StoatMessage &message, const QString &selfId)
{
    MessageMenu menu;
    const QString &content = message.content();
    // Exactly 48 units are shown whole; 49 become the first 48 plus the ellipsis.
    if (content.isEmpty())
        menu.header = u"[附件消息]"_s;
    else if (content.size() <= headerLength)
        menu.header = content;
    else
        menu.header = content.left(headerLength) + u"…"_s;

    // Without the test for an empty selfId, a message with an empty author id would pass as the
    // user's own. A pending message gets neither edit nor delete; a failed one of the user's gets
    // delete but not edit.
    const bool own = !selfId.isEmpty() && message.authorId() == selfId && !message.pending();
    const bool sendable = !message.pending() && !message.failed();
    const auto &attachments = message.attachments();
    const qsizetype pictures = std::count_if(attachments.cbegin(), attachments.cend(),
                                             [](const StoatAttachment &a) { return a.isImage(); });
    // Text that trims to nothing counts as none here, while the header above tests the untrimmed
    // content.
    const bool hasText = !ChatComposer::trimmed(content).isEmpty();

    QList<MessageMenuEntry> &entries = menu.entries;
    if (sendable)
        entries.append({ u"reply"_s, u"回复"_s, u"reply"_s });
    // A failed message was never accepted: the server knows no such id.
    if (own && !message.failed())
        entries.append({ u"edit"_s, u"编辑"_s, u"edit"_s });
    if (sendable)
        entries.append({ u"pin"_s, message.pinned() ? u"取消置顶"_s : u"置顶"_s,
                         message.pinned() ? u"push_pin"_s : u"push_pin_outlined"_s });
    if (sendable)
        entries.append({ u"forward"_s, u"转发"_s, u"forward"_s });
    entries.append(
        { u"copy"_s, !hasText && pictures > 0 ? u"复制图片"_s : u"复制"_s, u"content_copy"_s });
    entries.append({ u"copyLink"_s, u"复制消息链接"_s, u"link"_s });
    if (!own && sendable)
        entries.append({ u"report"_s, u"举报"_s, u"outlined_flag"_s });
    if (sendable)
        entries.append({ u"share"_s, u"分享到其他应用"_s, u"share"_s });
    if (sendable && pictures > 0)
        entries.append(
            { u"saveImages"_s, pictures == 1 ? u"保存图片"_s : u"保存全部图片"_s, u"download"_s });
    // The last value sets destructive, which the other entries leave at false.
    if (own)
        entries.append({ u"delete"_s, u"删除"_s, u"delete_outline"_s, true });
    return menu;
}

QVariantMap MessageMenu::toVariant() const
{
    return { { u"header"_s, header }, { u"entries"_s, entryMaps() } };
}

QVariantList MessageMenu::entryMaps() const
{
    QVariantList rows;
    for (const MessageMenuEntry &entry : entries)
        rows.append(QVariantMap { { u"action"_s, entry.action },
                                  { u"label"_s, entry.label },
                                  { u"icon"_s, entry.icon },
                                  { u"destructive"_s, entry.destructive } });
    return rows;
}

} // namespace zuvo
