/*
 * Pins down which channel types count as direct messages, which recipient is the peer and what
 * title a channel gets. Each function ending in _data fills a table, and Qt Test runs the slot of
 * the same name once per row. Channels and users are built in memory from their Fields, so no JSON
 * reader is involved. The title cases build on the other two: the type decides whether the name
 * may be replaced, and the peer supplies the replacement.
 */
#include "core/models/stoat_channel_dm.h"

#include <QTest>

using namespace zuvo;

namespace {

// The id is the same for every channel, as no case here depends on it. Fields not set keep their
// defaults.
StoatChannel channel(const QString &type, const QString &name, const QStringList &recipients)
{
    StoatChannel::Fields fields;
    fields.id = QStringLiteral("C1");
    fields.channelType = type;
    fields.name = name;
    fields.recipients = recipients;
    return StoatChannel(std::move(fields));
}

StoatUser user(const QString &id, const QString &username)
{
    StoatUser::Fields fields;
    fields.id = id;
    fields.username = username;
    return StoatUser(std::move(fields));
}

} // namespace

class TestDmChannelNames : public QObject
{
    Q_OBJECT

private slots:
    void isDm_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("dm");
        QTest::newRow("DirectMessage") << "DirectMessage" << true;
        // The singular and the plural spelling both count, and so does a group.
        QTest::newRow("DirectMessages") << "DirectMessages" << true;
        QTest::newRow("Group") << "Group" << true;
        QTest::newRow("SavedMessages") << "SavedMessages" << false;
        QTest::newRow("TextChannel") << "TextChannel" << false;
        // The type is compared with its case, so this spelling is no direct message.
        QTest::newRow("lower case") << "directmessage" << false;
    }

    void isDm()
    {
        QFETCH(QString, type);
        QFETCH(bool, dm);
        QCOMPARE(StoatChannelDm::isDm(channel(type, QString(), {})), dm);
    }

    void peerIdFor_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("peer");
        // The rows fit one rule: take the first recipient who is not the own user, else the first
        // recipient, else an empty id. For me and you seen as "me" that gives "you"; seen as
        // "other" it gives "me", the first that differs.
        QTest::newRow("me and you, as me") << QStringList { u"me"_qs, u"you"_qs } << "me"
                                           << "you";
        QTest::newRow("me and you, as someone else")
            << QStringList { u"me"_qs, u"you"_qs } << "other"
            << "me";
        QTest::newRow("me and you, as nobody") << QStringList { u"me"_qs, u"you"_qs } << ""
                                               << "me";
        // Nobody else is in the list, so the own id comes back instead of an empty one.
        QTest::newRow("only me") << QStringList { u"me"_qs } << "me"
                                 << "me";
        QTest::newRow("no recipients") << QStringList {} << "me"
                                       << "";
    }

    void peerIdFor()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QString, own);
        QFETCH(QString, peer);
        QCOMPARE(
            StoatChannelDm::peerIdFor(channel(u"DirectMessage"_qs, QString(), recipients), own),
            peer);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("own"); // "-" for no signed-in user
        QTest::addColumn<QString>("expected");
        const QStringList meYou { u"me"_qs, u"you"_qs };
        // Outside direct messages the name is passed through untouched, with its surrounding
        // spaces and even when it is the placeholder.
        QTest::newRow("text channel keeps its name") << "TextChannel"
                                                     << " 频道 " << meYou << "me"
                                                     << " 频道 ";
        QTest::newRow("text channel, placeholder name") << "TextChannel"
                                                        << "未命名频道" << meYou << "me"
                                                        << "未命名频道";
        // A direct message with a real name of its own keeps it, but trimmed, and the recipients
        // are not consulted.
        QTest::newRow("dm with own name, trimmed") << "Group"
                                                   << "  小组 " << meYou << "me"
                                                   << "小组";
        // The placeholder counts as no name, so the peer's username is used. It is not trimmed:
        // the two leading spaces of "  Alice" survive.
        QTest::newRow("dm with placeholder name") << "DirectMessage"
                                                  << "未命名频道" << meYou << "me"
                                                  << "  Alice";
        QTest::newRow("dm with blank name") << "DirectMessage"
                                            << "  " << meYou << "me"
                                            << "  Alice";
        QTest::newRow("dm seen by the other side") << "DirectMessage"
                                                   << "" << meYou << "you"
                                                   << "Me";
        // With no own id nobody is left out, so the first recipient, "me", gives the title "Me".
        QTest::newRow("dm without signed-in user") << "DirectMessage"
                                                   << "" << meYou << "-"
                                                   << "Me";
        // The id "stranger" is deliberately absent from the user table below, which leads to the
        // fixed fallback title.
        QTest::newRow("peer unknown") << "DirectMessage"
                                      << "" << QStringList { u"me"_qs, u"stranger"_qs } << "me"
                                      << "私聊";
        // This peer is found, but a username of spaces alone is treated like an unknown peer.
        QTest::newRow("peer with blank name") << "DirectMessage"
                                              << "" << QStringList { u"me"_qs, u"blank"_qs } << "me"
                                              << "私聊";
        QTest::newRow("no recipients") << "DirectMessage"
                                       << "" << QStringList {} << "me"
                                       << "私聊";
        QTest::newRow("no recipients, own name") << "DirectMessages"
                                                 << "老友" << QStringList {} << "me"
                                                 << "老友";
    }

    void displayName()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QStringList, recipients);
        QFETCH(QString, own);
        QFETCH(QString, expected);
        const QHash<QString, StoatUser> users {
            { u"me"_qs, user(u"me"_qs, u"Me"_qs) },
            { u"you"_qs, user(u"you"_qs, u"  Alice"_qs) },
            { u"blank"_qs, user(u"blank"_qs, u"   "_qs) },
        };
        // A QString column cannot hold a missing value, so "-" is turned into nullopt here. An
        // empty string would remain an id that is present but empty.
        const std::optional<QString> ownId
            = own == u"-" ? std::nullopt : std::optional<QString>(own);
        QCOMPARE(dmChannelDisplayName(channel(type, name, recipients), users, ownId), expected);
    }
};

QTEST_GUILESS_MAIN(TestDmChannelNames)
#include "tst_dm_channel_names.moc"
