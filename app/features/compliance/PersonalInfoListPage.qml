import QtQuick
import Zuvo

// The personal information the application collects, and how it is used.
InfoListPage {
    objectName: "personalInfoListPage"
    barTitle: "个人信息清单"
    introduction: "依据《常见类型移动互联网应用程序必要个人信息范围规定》披露如下："

    function entry(title, content, purpose, method, retention) {
        return {
            "title": title,
            "rows": [["内容", content], ["使用目的", purpose], ["收集方式", method], ["保存期限", retention]]
        }
    }

    cards: [
        entry("账号信息", "用户名、头像、状态签名", "注册登录、账号管理、社区身份展示", "您主动提供", "账号存续期间"),
        entry("联系方式", "邮箱地址 / 手机号", "登录验证、账号安全与找回", "您主动提供", "账号存续期间"),
        entry("聊天内容", "消息文本、表情、引用", "提供即时通讯核心功能", "您使用功能时产生", "服务器按平台策略存储，可手动删除"),
        entry("上传内容", "图片、文件、语音消息", "消息附件、语音通话", "您主动上传", "删除消息或注销账号后清除"),
        entry("设备信息", "设备型号、操作系统版本", "保障推送、崩溃分析与兼容性", "App 自动采集", "设备使用期间"),
        entry("日志信息", "IP 地址、访问时间、操作记录", "网络安全审计与故障排查", "App/服务器自动采集", "按平台安全策略期限保存"),
        {
            "title": "信息共享、转让与公开披露",
            "text": "本平台不会将您的个人信息共享、转让或公开披露给任何第三方，但以下情形除外：获得您的明确同意；履行法律法规规定的义务；与国家安全、公共安全、重大公共利益相关的情形。\n\n第三方 SDK 直接收集的信息由其提供方按各自隐私政策处理，详见《隐私政策》中的第三方 SDK 清单。"
        },
        {
            "title": "您的权利与投诉举报",
            "text": "您有权查询、更正、删除您的个人信息，有权注销账号（设置 → 法律 → 注销账号）。\n\n如发现违法违规信息或个人信息权益受到侵害，请通过 App 内官方社区联系平台处理，我们将在 15 个工作日内响应。"
        }
    ]
}
