#include "social_fixture.h"
#include "state/social/typing_controller.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using zuvo::ChannelTyping;
using zuvo::TypingController;
using zuvo::testing::messageEvent;
using zuvo::testing::SocialFixture;
using zuvo::testing::ulidAt;
namespace json = boost::json;

namespace {

json::object typingEvent(const char *type, const QString &channel, const QString &user)
{
    return json::object { { "type", type },
                          { "channel", channel.toStdString() },
                          { "user", user.toStdString() } };
}

json::object start(const QString &channel, const QString &user)
{
    return typingEvent("ChannelStartTyping", channel, user);
}

struct Fixture : SocialFixture
{
    TypingController typing { *app, clock() };

    void at(int secondsAfterNoon)
    {
        now = QDateTime(QDate(2024, 3, 1), QTime(12, 0).addSecs(secondsAfterNoon));
    }
};

} // namespace

class TestTypingController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A mark lasts 6 s from its latest start; it is tested when read.
    void marksExpireAfterSixSeconds()
    {
        Fixture f;
        f.publish(start(u"c1"_s, u"u1"_s));
        f.at(5);
        QCOMPARE(f.typing.activeTypers(u"c1"_s), QStringList { u"u1"_s });
        f.at(6);
        QCOMPARE(f.typing.activeTypers(u"c1"_s), QStringList());
        // Expired, but still held until an event removes it.
        QVERIFY(f.typing.marks().value(u"c1"_s).contains(u"u1"_s));

        f.at(0);
        f.publish(start(u"c2"_s, u"u1"_s));
        f.at(4);
        f.publish(start(u"c2"_s, u"u1"_s)); // renewed until 12:00:10
        f.at(9);
        QCOMPARE(f.typing.activeTypers(u"c2"_s), QStringList { u"u1"_s });
        f.at(10);
        QCOMPARE(f.typing.activeTypers(u"c2"_s), QStringList());
        QCOMPARE(f.typing.activeTypers(u"unknown"_s), QStringList());
    }

    // A channel's object changes with its own typers only, and one timer,
    // set for the next expiry, tells it when a mark runs out.
    void channelObjectFollowsMarksAndExpiry()
    {
        Fixture f;
        ChannelTyping *c1 = f.typing.forChannel(u"c1"_s);
        ChannelTyping *c2 = f.typing.forChannel(u"c2"_s);
        QSignalSpy c1Changes(c1, &ChannelTyping::changed);
        QSignalSpy c2Changes(c2, &ChannelTyping::changed);
        auto *timer = f.typing.findChild<QTimer *>();
        QVERIFY(timer);
        QVERIFY(!timer->isActive());

        f.publish(start(u"c1"_s, u"u1"_s));
        f.at(2);
        f.publish(start(u"c1"_s, u"u2"_s));
        QCOMPARE(c1->userIds(), (QStringList { u"u1"_s, u"u2"_s }));
        QCOMPARE(c1Changes.count(), 2);
        QCOMPARE(c2Changes.count(), 0);
        // u1's mark ends at 12:00:06.
        QVERIFY(timer->remainingTime() <= 4000 && timer->remainingTime() > 3900);

        f.at(6);
        f.typing.expireMarks();
        QCOMPARE(c1->userIds(), QStringList { u"u2"_s });
        QVERIFY(timer->remainingTime() <= 2000 && timer->remainingTime() > 1900);
        f.at(8);
        f.typing.expireMarks();
        QCOMPARE(c1->userIds(), QStringList());
        QCOMPARE(c1Changes.count(), 4);
        QCOMPARE(c2Changes.count(), 0);
        QVERIFY(!timer->isActive());
        // A later request hands out the same object, current.
        QCOMPARE(f.typing.forChannel(u"c1"_s), c1);
    }

    // Typers are listed in the order they first started; a renewal keeps
    // the place.
    void orderOfFirstStart()
    {
        Fixture f;
        f.publish(start(u"c1"_s, u"u1"_s));
        f.publish(start(u"c1"_s, u"u2"_s));
        f.publish(start(u"c1"_s, u"u3"_s));
        f.publish(start(u"c1"_s, u"u1"_s));
        QCOMPARE(f.typing.activeTypers(u"c1"_s), (QStringList { u"u1"_s, u"u2"_s, u"u3"_s }));
    }

    // A stop notice and a message of the typer end the mark at once, in
    // that channel only.
    void stopAndMessageEndTheMark()
    {
        Fixture f;
        f.publish(start(u"c1"_s, u"u1"_s));
        f.publish(start(u"c1"_s, u"u2"_s));
        f.publish(start(u"c2"_s, u"u1"_s));
        QSignalSpy published(&f.typing, &TypingController::stateChanged);
        const QHash<QString, TypingController::Marks> before = f.typing.marks();

        f.publish(typingEvent("ChannelStopTyping", u"c1"_s, u"u2"_s));
        QCOMPARE(f.typing.activeTypers(u"c1"_s), QStringList { u"u1"_s });
        f.publish(messageEvent(u"c1"_s, u"u1"_s, ulidAt(f.now)));
        QCOMPARE(f.typing.activeTypers(u"c1"_s), QStringList());
        QCOMPARE(f.typing.activeTypers(u"c2"_s), QStringList { u"u1"_s });
        // A message from someone who was not typing still publishes.
        f.publish(messageEvent(u"c1"_s, u"u9"_s, ulidAt(f.now)));
        QCOMPARE(published.count(), 3);
        QCOMPARE(before.value(u"c1"_s).size(), 2); // maps handed out stay as they were
    }

    void eventsThatChangeNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("start without user") << uR"({"type":"ChannelStartTyping","channel":"c1"})"_s;
        QTest::newRow("stop without user") << uR"({"type":"ChannelStopTyping","channel":"c1"})"_s;
        QTest::newRow("start without channel") << uR"({"type":"ChannelStartTyping","user":"u2"})"_s;
        QTest::newRow("message without author")
            << uR"({"type":"Message","channel":"c1","_id":"x"})"_s;
        QTest::newRow("other type")
            << uR"({"type":"MessageUpdate","channel":"c1","author":"u1"})"_s;
        QTest::newRow("no type") << uR"({"channel":"c1","user":"u1"})"_s;
    }

    void eventsThatChangeNothing()
    {
        QFETCH(QString, event);
        Fixture f;
        f.publish(start(u"c1"_s, u"u1"_s));
        QSignalSpy published(&f.typing, &TypingController::stateChanged);
        f.publish(json::parse(event.toStdString()).as_object());
        QCOMPARE(published.count(), 0);
        QCOMPARE(f.typing.activeTypers(u"c1"_s), QStringList { u"u1"_s });
    }

    // The session scope's own controller listens to its events.
    void sessionScopeHasOne()
    {
        SocialFixture f;
        QVERIFY(f.app->typing());
        f.publish(start(u"c1"_s, u"u1"_s));
        QCOMPARE(f.app->typing()->activeTypers(u"c1"_s), QStringList { u"u1"_s });
        QVERIFY(f.app->contactsFriends());
        QVERIFY(f.app->contactsFriends()->state().users().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTypingController)
#include "tst_typing_controller.moc"
