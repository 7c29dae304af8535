#include "held_secure_store.h"
#include "social_fixture.h"
#include "state/local/notification_settings_controller.h"
#include "state/social/unread_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::ChannelUnread;
using zuvo::NotificationSettingsController;
using zuvo::UnreadController;
using zuvo::testing::messageEvent;
using zuvo::testing::SocialFixture;
using zuvo::testing::ulidAt;
namespace json = boost::json;

namespace {

// A counter for the user "me" with the channel "open" open, "bad" blocked,
// "c-space" in the space "s1" and real notification settings at 12:00.
struct Fixture : SocialFixture
{
    NotificationSettingsController settings { zuvo::SafeStorage::inMemory(), *app->stoatClient(),
                                              [] {
                                                  return QDateTime(QDate(2024, 3, 1), QTime(12, 0));
                                              } };
    UnreadController unread { *app, inputs() };

    UnreadController::Inputs inputs()
    {
        UnreadController::Inputs inputs;
        inputs.selectedChannelId = [] {
            return u"open"_s;
        };
        inputs.signedInUserId = [] {
            return u"me"_s;
        };
        inputs.channelSpaceId = [](const QString &channelId) {
            return channelId == u"c-space" ? u"s1"_s : QString();
        };
        inputs.countUnread
            = [this](const QString &channelId, bool mentioned, const QString &spaceId) {
                  return settings.countUnread(channelId, mentioned, spaceId);
              };
        inputs.isBlocked = [](const QString &userId) {
            return userId == u"bad";
        };
        return inputs;
    }

    QString message(const QString &channel, qint64 secondsAfterNoon,
                    const QString &author = u"u1"_s)
    {
        const QString id = ulidAt(now.addSecs(secondsAfterNoon));
        publish(messageEvent(channel, author, id));
        return id;
    }
};

} // namespace

class TestUnreadController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<QString>("channelLevel"); // of the message's channel; empty: none set
        QTest::addColumn<QString>("spaceLevel"); // of "s1"; empty: none set
        QTest::addColumn<bool>("counted");

        const QString msg = u"Message"_s;
        QTest::newRow("another's message")
            << msg << u"c1"_s << u"u1"_s << QStringList() << QString() << QString() << true;
        QTest::newRow("open channel")
            << msg << u"open"_s << u"u1"_s << QStringList() << QString() << QString() << false;
        QTest::newRow("own message")
            << msg << u"c1"_s << u"me"_s << QStringList() << QString() << QString() << false;
        QTest::newRow("blocked author")
            << msg << u"c1"_s << u"bad"_s << QStringList() << QString() << QString() << false;
        QTest::newRow("blocked author mentioning me")
            << msg << u"c1"_s << u"bad"_s << QStringList { u"me"_s } << QString() << QString()
            << false;
        QTest::newRow("channel at none")
            << msg << u"c1"_s << u"u1"_s << QStringList() << u"none"_s << QString() << false;
        QTest::newRow("space at none")
            << msg << u"c-space"_s << u"u1"_s << QStringList() << QString() << u"none"_s << false;
        QTest::newRow("space at none, channel at all")
            << msg << u"c-space"_s << u"u1"_s << QStringList() << u"all"_s << u"none"_s << true;
        QTest::newRow("space level does not reach a DM")
            << msg << u"dm"_s << u"u1"_s << QStringList() << QString() << u"none"_s << true;
        QTest::newRow("mentions, someone else mentioned")
            << msg << u"c1"_s << u"u1"_s << QStringList { u"u2"_s } << u"mentions"_s << QString()
            << false;
        QTest::newRow("mentions, no mentions member")
            << msg << u"c1"_s << u"u1"_s << QStringList() << u"mentions"_s << QString() << false;
        QTest::newRow("mentions, me mentioned")
            << msg << u"c1"_s << u"u1"_s << QStringList { u"u2"_s, u"me"_s } << u"mentions"_s
            << QString() << true;
        QTest::newRow("space at mentions, me mentioned")
            << msg << u"c-space"_s << u"u1"_s << QStringList { u"me"_s } << QString()
            << u"mentions"_s << true;
        QTest::newRow("other event type") << u"MessageUpdate"_s << u"c1"_s << u"u1"_s
                                          << QStringList() << QString() << QString() << false;
        QTest::newRow("no channel")
            << msg << QString() << u"u1"_s << QStringList() << QString() << QString() << false;
    }

    void filters()
    {
        QFETCH(QString, type);
        QFETCH(QString, channel);
        QFETCH(QString, author);
        QFETCH(QStringList, mentions);
        QFETCH(QString, channelLevel);
        QFETCH(QString, spaceLevel);
        QFETCH(bool, counted);

        Fixture f;
        QVERIFY(zuvo::testing::waitUntilRestored(f.settings));
        // Do-not-disturb covers the time of every row: it never matters here.
        QVERIFY(QCoro::waitFor(f.settings.setDnd(11 * 60, 13 * 60)));
        QVERIFY(f.settings.inDnd());
        if (!channelLevel.isEmpty())
            QVERIFY(QCoro::waitFor(f.settings.setChannelLevel(channel, channelLevel)));
        if (!spaceLevel.isEmpty())
            QVERIFY(QCoro::waitFor(f.settings.setServerLevel(u"s1"_s, spaceLevel)));

        QSignalSpy published(&f.unread, &UnreadController::stateChanged);
        json::object event = messageEvent(channel, author, ulidAt(f.now));
        event["type"] = type.toStdString();
        if (channel.isEmpty())
            event.erase("channel");
        if (!mentions.isEmpty()) {
            json::array ids;
            for (const QString &id : mentions)
                ids.emplace_back(id.toStdString());
            event["mentions"] = ids;
        }
        f.publish(event);

        QCOMPARE(published.count(), counted ? 1 : 0);
        QCOMPARE(f.unread.counts().size(), counted ? 1 : 0);
        QCOMPARE(f.unread.count(channel), counted ? 1 : 0);
        QCOMPARE(f.unread.boundaries().contains(channel), counted);
    }

    // The boundary is the first counted message's time; markRead clears it
    // with the count, and the next message starts both again.
    void boundaryAndMarkRead()
    {
        Fixture f;
        QSignalSpy counts(&f.unread, &UnreadController::stateChanged);
        QSignalSpy boundaries(&f.unread, &UnreadController::unreadBoundaryChanged);
        ChannelUnread *c1 = f.unread.forChannel(u"c1"_s);
        QSignalSpy c1Changes(c1, &ChannelUnread::changed);

        f.message(u"c1"_s, 10);
        f.message(u"c1"_s, 20);
        f.message(u"c2"_s, 30);
        QCOMPARE(f.unread.count(u"c1"_s), 2);
        QCOMPARE(f.unread.count(u"c2"_s), 1);
        QCOMPARE(f.unread.boundary(u"c1"_s), f.now.addSecs(10));
        QCOMPARE(counts.count(), 3);
        QCOMPARE(boundaries.count(), 2); // the second message of c1 never moves it
        // One change of the channel's own object per message that counts.
        QCOMPARE(c1Changes.count(), 2);
        QCOMPARE(c1->count(), 2);
        QCOMPARE(c1->firstUnreadAt(), f.now.addSecs(10));
        ChannelUnread *c2 = f.unread.forChannel(u"c2"_s);
        QCOMPARE(c2->count(), 1);
        QSignalSpy c2Changes(c2, &ChannelUnread::changed);

        f.unread.markRead(u"c1"_s);
        QVERIFY(!f.unread.counts().contains(u"c1"_s));
        QVERIFY(!f.unread.boundary(u"c1"_s));
        QCOMPARE(f.unread.count(u"c2"_s), 1);
        QCOMPARE(counts.count(), 4);
        QCOMPARE(boundaries.count(), 3);
        QCOMPARE(c1Changes.count(), 3);
        QCOMPARE(c1->count(), 0);
        QVERIFY(!c1->firstUnreadAt().isValid());
        QCOMPARE(c2Changes.count(), 0);
        QCOMPARE(f.unread.forChannel(u"c1"_s), c1);

        // Nothing left to forget: nothing is published.
        f.unread.markRead(u"c1"_s);
        f.unread.markRead(u"never-seen"_s);
        QCOMPARE(counts.count(), 4);
        QCOMPARE(boundaries.count(), 3);

        f.message(u"c1"_s, 40);
        QCOMPARE(f.unread.count(u"c1"_s), 1);
        QCOMPARE(f.unread.boundary(u"c1"_s), f.now.addSecs(40));
        QCOMPARE(c1->firstUnreadAt(), f.now.addSecs(40));
    }

    // A first message without a time counts but leaves no boundary, and
    // later messages do not set one until the channel is read.
    void firstMessageWithoutTime()
    {
        Fixture f;
        f.publish(messageEvent(u"c1"_s, u"u1"_s, u"short"_s));
        QCOMPARE(f.unread.count(u"c1"_s), 1);
        QVERIFY(!f.unread.boundary(u"c1"_s));

        f.message(u"c1"_s, 10);
        QCOMPARE(f.unread.count(u"c1"_s), 2);
        QVERIFY(!f.unread.boundary(u"c1"_s));

        f.unread.markRead(u"c1"_s);
        QVERIFY(f.unread.counts().isEmpty());
        f.message(u"c1"_s, 20);
        QCOMPARE(f.unread.boundary(u"c1"_s), f.now.addSecs(20));
    }

    // Without an injected user id the counter reads the session's: nobody
    // is signed in here, so another's message counts and mentions none.
    void readsSignedInUserFromSession()
    {
        SocialFixture f;
        UnreadController unread(*f.app, {});
        f.publish(messageEvent(u"c1"_s, u"u1"_s, ulidAt(f.now)));
        QCOMPARE(unread.count(u"c1"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestUnreadController)
#include "tst_unread_controller.moc"
