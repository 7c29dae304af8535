/*
 * Checks the texts and links a share payload is built from, without drawing anything. Messages
 * with different contents and attachments go through ZuvoShareData::message, and the summary,
 * title, link and combined text are compared literally. The application and invitation factories
 * are checked the same way, with attention to a link that must pass through unchanged.
 */
#include "config/instance_config.h"
#include "core/models/stoat_message.h"
#include "features/share/zuvo_share_data.h"

#include <QTest>

using zuvo::InstanceConfig;
using zuvo::StoatAttachment;
using zuvo::StoatMessage;
using zuvo::ZuvoShareData;
using zuvo::ZuvoShareKind;

namespace {

// A type of std::nullopt and an empty string are different inputs; the rows below use both.
StoatAttachment attachment(const QString &name, std::optional<QString> contentType)
{
    return StoatAttachment({ .id = QStringLiteral("f1"),
                             .filename = name,
                             .contentType = std::move(contentType),
                             .localPath = std::nullopt });
}

// The ids are fixed, so the expected link is the same for each row.
StoatMessage message(const QString &content, QList<StoatAttachment> attachments = {})
{
    StoatMessage::Fields fields;
    fields.id = QStringLiteral("01HZX5M8Q7K4W2E9R3T6Y1U0PA");
    fields.channelId = QStringLiteral("01HZX5CHANNEL0000000000000");
    fields.content = content;
    fields.attachments = std::move(attachments);
    return StoatMessage(std::move(fields));
}

} // namespace

class TestShareData : public QObject
{
    Q_OBJECT

private slots:
    void messageSummary_data()
    {
        QTest::addColumn<StoatMessage>("message");
        QTest::addColumn<QString>("summary");

        QTest::newRow("nothing") << message(QString()) << QString();
        // Trimming leaves nothing, and the summary is empty, not a blank line.
        QTest::newRow("white space only") << message(QStringLiteral(" \n\t ")) << QString();
        QTest::newRow("text trimmed, one picture")
            << message(QStringLiteral("  看看这个 \n"),
                       { attachment(QStringLiteral("a.png"), QStringLiteral("image/png")) })
            << QStringLiteral("看看这个\n[图片] a.png");
        // Without a type the file extension decides, whatever its case.
        QTest::newRow("audio by capital extension, no type")
            << message(QString(), { attachment(QStringLiteral("SONG.MP3"), std::nullopt) })
            << QStringLiteral("[语音] SONG.MP3");
        QTest::newRow("audio by type") << message(
            QString(), { attachment(QStringLiteral("rec"), QStringLiteral("audio/ogg")) })
                                       << QStringLiteral("[语音] rec");
        // The type wins over the extension: an .mp3 declared as video/mp4 is labelled as video.
        QTest::newRow("video by type before audio name") << message(
            QString(), { attachment(QStringLiteral("clip.mp3"), QStringLiteral("video/mp4")) })
                                                         << QStringLiteral("[视频] clip.mp3");
        // Attachments keep their order, one line each. An empty type counts like a missing one, so
        // the .m4a name makes the last one audio.
        QTest::newRow("other type, in order")
            << message(QStringLiteral("资料"),
                       { attachment(QStringLiteral("b.pdf"), QStringLiteral("application/pdf")),
                         attachment(QStringLiteral("c.jpg"), QStringLiteral("image/jpeg")),
                         attachment(QStringLiteral("voicemsg_3s.m4a"), QStringLiteral("")) })
            << QStringLiteral("资料\n[附件] b.pdf\n[图片] c.jpg\n[语音] voicemsg_3s.m4a");
    }

    // The title names the author; the link points at the message on the
    // instance's host.
    void messageSummary()
    {
        QFETCH(StoatMessage, message);
        QFETCH(QString, summary);
        // The host has a port, which has to survive into the link.
        const ZuvoShareData data = ZuvoShareData::message(
            QStringLiteral("小明"), InstanceConfig(QStringLiteral("chat.example.cn:8443")),
            message);
        QCOMPARE(data.kind(), ZuvoShareKind::message);
        QCOMPARE(data.title(), QStringLiteral("小明 的消息"));
        QCOMPARE(data.summary(), summary);
        QCOMPARE(
            data.link(),
            QStringLiteral("https://chat.example.cn:8443/app/channel/01HZX5CHANNEL0000000000000/"
                           "01HZX5M8Q7K4W2E9R3T6Y1U0PA"));
        // The line breaks stay even when the summary is empty: the text is then title, blank line,
        // link.
        QCOMPARE(data.text(), data.title() + u'\n' + summary + u'\n' + data.link());
    }

    void applicationAndInvitation()
    {
        // The application link is just the host's root, with its closing slash.
        const ZuvoShareData app
            = ZuvoShareData::application(InstanceConfig(QStringLiteral("chat.example.cn")));
        QCOMPARE(app.kind(), ZuvoShareKind::application);
        QCOMPARE(app.text(),
                 QStringLiteral("ZUVONelu\n和好友聊天，一起加入社区、交流和语音互动。\n"
                                "https://chat.example.cn/"));

        // Kept as given: no decoding or re-encoding of path and query.
        const QString url = QStringLiteral("https://chat.example.cn/invite/Ab%2Fc?x=%41&y=1+2");
        // Decoding would turn %2F into a slash, which changes the path, and %41 into "A"; the
        // comparison of the link below would catch either.
        const ZuvoShareData invite = ZuvoShareData::invitation(QStringLiteral("读书会"), url);
        QCOMPARE(invite.kind(), ZuvoShareKind::invitation);
        QCOMPARE(invite.title(), QStringLiteral("邀请加入 读书会"));
        QCOMPARE(invite.summary(), QStringLiteral("我在 ZUVONelu的「读书会」，一起加入吧！"));
        QCOMPARE(invite.link(), url);
    }
};

// Only values are compared, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestShareData)
#include "tst_share_data.moc"
