#include "session_fixture.h"

#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using zuvo::testing::SessionFixture;
namespace json = boost::json;

namespace {

const QString spaceId = QStringLiteral("01HSPACE00000000000000000");
const QString bobId = QStringLiteral("01HUSERBOB000000000000000");
const QString generalId = QStringLiteral("01HCHANGENERAL00000000000");

void signIn(SessionFixture &f)
{
    QVERIFY(QCoro::waitFor(
        f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
    QVERIFY(f.waitConnected());
}

QString text(const json::value &value)
{
    return QString::fromStdString(std::string(value.as_string()));
}

QString channelName(SessionFixture &f)
{
    const json::object *channel = f.state->ready()->channel(generalId);
    return channel ? text(channel->at("name")) : QString();
}

json::object role(SessionFixture &f)
{
    const json::object *space = f.state->ready()->server(spaceId);
    const json::value *roles = space ? space->if_contains("roles") : nullptr;
    const json::value *found = roles ? roles->as_object().if_contains("R1") : nullptr;
    return found ? found->as_object() : json::object();
}

} // namespace

// The session keeps the snapshot current on its own, from the first frame
// after Ready, whatever the screens show (here: none at all).
class TestSessionReady : public QObject
{
    Q_OBJECT

private slots:
    // Events behind the Ready in the same read, and events once the link is
    // up, are applied in order to the snapshot of that Ready.
    void eventsAfterReadyAreApplied_data()
    {
        QTest::addColumn<bool>("sameRead");
        QTest::newRow("in the Ready's read") << true;
        QTest::newRow("after the link is up") << false;
    }

    void eventsAfterReadyAreApplied()
    {
        QFETCH(bool, sameRead);
        SessionFixture f;
        const QList<json::object> events {
            { { "type", "Presence" }, { "id", bobId.toStdString() }, { "online", true } },
            { { "type", "ChannelUpdate" },
              { "id", generalId.toStdString() },
              { "data", json::object { { "name", "公告" } } } },
            { { "type", "ChannelUpdate" },
              { "id", generalId.toStdString() },
              { "data", json::object { { "name", "闲聊" } } } },
        };
        if (sameRead)
            f.link.afterReady = events;
        QSignalSpy published(f.state->events(), &EventRouter::snapshotEvent);
        signIn(f);
        if (!sameRead) {
            for (const json::object &event : events)
                f.link.send(event);
        }

        QTRY_COMPARE(published.size(), 3);
        QCOMPARE(channelName(f), QStringLiteral("闲聊"));
        QVERIFY(f.state->derived()->users().value(bobId).online());
        QCOMPARE(f.state->derived()->channels().value(generalId).name(), QStringLiteral("闲聊"));
    }

    // The Ready's content became the snapshot; listeners of events never
    // get it, hollowed or whole, and the first event they get is the one
    // after it.
    void readyIsNotOfferedToEventListeners()
    {
        SessionFixture f;
        f.link.afterReady = { { { "type", "UserUpdate" }, { "id", bobId.toStdString() } } };
        QSignalSpy published(f.state->events(), &EventRouter::snapshotEvent);
        signIn(f);

        QTRY_COMPARE(published.size(), 1);
        QCOMPARE(published.at(0).at(0).value<EventRouter::SnapshotChange>(),
                 EventRouter::SnapshotChange::userUpdate);
        QCOMPARE(f.state->ready()->users().size(), 2);
    }

    // Role events name the role "roleId" or, in the server's published
    // schema, "role_id": both are applied.
    void roleEventsInEitherForm_data()
    {
        QTest::addColumn<QString>("roleKey");
        QTest::newRow("published schema") << QStringLiteral("role_id");
        QTest::newRow("roleId") << QStringLiteral("roleId");
    }

    void roleEventsInEitherForm()
    {
        QFETCH(QString, roleKey);
        SessionFixture f;
        json::object &space = f.link.readyFrame.at("servers").as_array().at(0).as_object();
        space["roles"] = json::object { { "R1", json::object { { "name", "成员" } } } };
        signIn(f);
        QCOMPARE(text(role(f).at("name")), QStringLiteral("成员"));

        const std::string key = roleKey.toStdString();
        f.link.send({ { "type", "ServerRoleUpdate" },
                      { "id", spaceId.toStdString() },
                      { key, "R1" },
                      { "data", json::object { { "name", "版主" }, { "rank", 1 } } } });
        QTRY_VERIFY(role(f).contains("rank"));
        QCOMPARE(text(role(f).at("name")), QStringLiteral("版主"));

        f.link.send(
            { { "type", "ServerRoleDelete" }, { "id", spaceId.toStdString() }, { key, "R1" } });
        QTRY_VERIFY(role(f).empty());
    }
};

QTEST_MAIN(TestSessionReady)
#include "tst_session_ready.moc"
