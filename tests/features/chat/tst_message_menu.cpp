/*
 * Checks which entries a message's menu offers, in which order, and what its header shows. Each
 * row builds a message with the helpers below, passes it to MessageMenu::of together with the
 * signed-in user's id, and compares the labels as an ordered list. Author, sending state, pin,
 * text and attachments are varied, since these decide the entries.
 */
#include "chat_test_messages.h"
#include "features/chat/message_menu.h"

#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const QString self = u"01HSELF0000000000000000000"_s;
const QString other = u"01HOTHER000000000000000000"_s;

// The name doubles as the id, so attachments made with the default name share the id "f".
StoatAttachment attachment(const QString &contentType, const QString &name = u"f"_s)
{
    StoatAttachment::Fields fields;
    fields.id = name;
    fields.filename = name;
    fields.contentType = contentType;
    return StoatAttachment(std::move(fields));
}

StoatMessage message(const QString &author, const QString &content,
                     QList<StoatAttachment> attachments = {}, bool pending = false,
                     bool failed = false, bool pinned = false)
{
    return withFields(messageAt(QDateTime::currentDateTime(), author), [&](auto &fields) {
        fields.content = content;
        fields.attachments = attachments;
        fields.pending = pending;
        fields.failed = failed;
        fields.pinned = pinned;
        // Messages that are pending or failed get a local id in place of the one messageAt gave
        // them.
        if (pending || failed)
            fields.id = u"local-1"_s;
    });
}

QStringList labels(const MessageMenu &menu)
{
    QStringList labels;
    for (const MessageMenuEntry &entry : menu.entries)
        labels.append(entry.label);
    return labels;
}

} // namespace

class TestMessageMenu : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<StoatMessage>("message");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("own sent") << message(
            self, u"hi"_s) << QStringList { u"回复"_s,           u"编辑"_s, u"置顶"_s,
                                            u"转发"_s,           u"复制"_s, u"复制消息链接"_s,
                                            u"分享到其他应用"_s, u"删除"_s };
        // While a message is on its way even deleting is not offered. Once it has failed, as in
        // the next row, delete appears.
        QTest::newRow("own pending: copies only")
            << message(self, u"hi"_s, {}, true) << QStringList { u"复制"_s, u"复制消息链接"_s };
        QTest::newRow("own failed: delete, never edit")
            << message(self, u"hi"_s, {}, false, true)
            << QStringList { u"复制"_s, u"复制消息链接"_s, u"删除"_s };
        // For someone else's message, report takes the place of edit and delete. The text keeps
        // the plain copy label although there is a picture.
        QTest::newRow("someone else's pinned, with a picture")
            << message(other, u"看"_s, { attachment(u"image/png"_s) }, false, false, true)
            << QStringList { u"回复"_s,         u"取消置顶"_s, u"转发"_s,           u"复制"_s,
                             u"复制消息链接"_s, u"举报"_s,     u"分享到其他应用"_s, u"保存图片"_s };
        // A single space counts as no text, so copying now refers to the picture, and two pictures
        // turn the save entry into the one for all.
        QTest::newRow("no text, two pictures")
            << message(other, u" "_s, { attachment(u"image/png"_s), attachment(u"image/jpeg"_s) })
            << QStringList { u"回复"_s,         u"置顶"_s, u"转发"_s,           u"复制图片"_s,
                             u"复制消息链接"_s, u"举报"_s, u"分享到其他应用"_s, u"保存全部图片"_s };
        QTest::newRow("only a document: still copies")
            << message(other, QString(), { attachment(u"application/pdf"_s) })
            << QStringList { u"回复"_s,         u"置顶"_s, u"转发"_s,          u"复制"_s,
                             u"复制消息链接"_s, u"举报"_s, u"分享到其他应用"_s };
        QTest::newRow("own pending voice message: copies only")
            << message(self, QString(), { attachment(u"audio/mp4"_s, u"v.m4a"_s) }, true)
            << QStringList { u"复制"_s, u"复制消息链接"_s };
    }
    void entries()
    {
        QFETCH(StoatMessage, message);
        QFETCH(QStringList, labels);
        const MessageMenu menu = MessageMenu::of(message, self);
        // The fetched variable hides the helper of the same name, so the call needs the leading
        // colons.
        QCOMPARE(::labels(menu), labels);
        // This holds in both directions: delete must be marked destructive, and no other entry may
        // be, report included.
        for (const MessageMenuEntry &entry : menu.entries)
            QCOMPARE(entry.destructive, entry.action == u"delete"_s);
    }

    void headerIsCutAfter48Units()
    {
        // The character takes one UTF-16 unit, so 48 of them fit uncut. With 49 the last one is
        // dropped and an ellipsis added.
        QCOMPARE(MessageMenu::of(message(other, QString(48, u'字')), self).header,
                 QString(48, u'字'));
        QCOMPARE(MessageMenu::of(message(other, QString(49, u'字')), self).header,
                 QString(48, u'字') + u"…"_s);
        QCOMPARE(
            MessageMenu::of(message(other, QString(), { attachment(u"image/png"_s) }), self).header,
            u"[附件消息]"_s);
        // Signed out: nothing is own.
        QVERIFY(!labels(MessageMenu::of(message(self, u"hi"_s), QString())).contains(u"删除"_s));
    }
};

QTEST_GUILESS_MAIN(TestMessageMenu)
#include "tst_message_menu.moc"
