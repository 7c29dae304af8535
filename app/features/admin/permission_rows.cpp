/*
 * Supplies the fixed tables that tie permission bits to editor labels. Each table is a
 * function-local static, built on first use and returned by reference, so callers share one copy
 * and can keep the reference. The order of the entries is what the editors show, not the order of
 * the bits.
 */
#include "features/admin/permission_rows.h"

namespace zuvo {

const QList<PermissionRow> &channelPermissionRows(bool voice)
{
    // Both channel tables begin with bit 20 and end with bit 0; the bits between them differ, so a
    // text channel offers no voice rows and the other way round.
    static const QList<PermissionRow> text {
        { 20, QStringLiteral("查看频道") }, { 21, QStringLiteral("查看历史消息") },
        { 22, QStringLiteral("发送消息") }, { 23, QStringLiteral("管理消息") },
        { 27, QStringLiteral("上传文件") }, { 29, QStringLiteral("添加回应") },
        { 25, QStringLiteral("邀请成员") }, { 0, QStringLiteral("管理频道") },
    };
    static const QList<PermissionRow> voiceRows {
        { 20, QStringLiteral("查看频道") }, { 30, QStringLiteral("连接语音") },
        { 31, QStringLiteral("语音发言") }, { 32, QStringLiteral("视频") },
        { 33, QStringLiteral("静音他人") }, { 0, QStringLiteral("管理频道") },
    };
    return voice ? voiceRows : text;
}

const QList<PermissionRow> &rolePermissionRows()
{
    static const QString general = QStringLiteral("常规");
    static const QString members = QStringLiteral("成员");
    static const QString messages = QStringLiteral("消息与互动");
    static const QString voice = QStringLiteral("语音");
    // RoleSwitchModel uses the position in this list as its row number, so moving an entry moves
    // its switch. Entries of one group stand together, and each bit appears once, giving it a
    // single switch. Entries that stop after the group have an empty description. Bits reach 41,
    // beyond what a 32-bit mask can hold.
    static const QList<PermissionRow> rows {
        { 20, QStringLiteral("查看频道"), general, QStringLiteral("关闭后该角色看不到任何频道") },
        { 21, QStringLiteral("查看历史消息"), general },
        { 22, QStringLiteral("发送消息"), general },
        { 0, QStringLiteral("管理频道"), general, QStringLiteral("创建、修改、删除频道与分组") },
        { 1, QStringLiteral("管理服务器"), general, QStringLiteral("修改空间名称、图标、横幅等") },
        { 3, QStringLiteral("管理角色"), general, QStringLiteral("创建、修改、删除角色") },
        { 2, QStringLiteral("管理权限"), general, QStringLiteral("修改其他角色与频道权限") },
        { 6, QStringLiteral("踢出成员"), members },
        { 7, QStringLiteral("封禁成员"), members },
        { 8, QStringLiteral("禁言成员"), members },
        { 9, QStringLiteral("分配角色"), members },
        { 10, QStringLiteral("修改自己昵称"), members },
        { 11, QStringLiteral("管理成员昵称"), members },
        { 23, QStringLiteral("管理消息"), messages, QStringLiteral("删除他人消息、置顶") },
        { 24, QStringLiteral("管理 Webhook"), messages },
        { 25, QStringLiteral("邀请成员"), messages },
        { 26, QStringLiteral("发送嵌入内容"), messages },
        { 27, QStringLiteral("上传文件"), messages },
        { 29, QStringLiteral("添加回应"), messages },
        { 37, QStringLiteral("@全体成员"), messages },
        { 39, QStringLiteral("绕过慢速模式"), messages },
        { 41, QStringLiteral("使用外部表情"), messages },
        { 30, QStringLiteral("连接语音频道"), voice },
        { 31, QStringLiteral("语音发言"), voice },
        { 32, QStringLiteral("视频"), voice },
        { 33, QStringLiteral("静音他人"), voice },
        { 34, QStringLiteral("耳聋他人"), voice },
        { 36, QStringLiteral("监听"), voice },
    };
    return rows;
}

} // namespace zuvo
