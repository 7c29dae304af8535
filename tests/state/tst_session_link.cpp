#include "session_fixture.h"

#include <QFile>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace Qt::StringLiterals;
using zuvo::testing::SessionFixture;
using zuvo::testing::StandinReply;
namespace json = boost::json;

namespace {

// The routed events, in order, as "signal first-argument".
void recordRoutes(EventRouter *router, QObject *context, QStringList *routes)
{
    // All three connections append to one list, so the order across different signals is recorded,
    // which a separate spy for each signal would lose.
    QObject::connect(router, &EventRouter::messageReceived, context,
                     [routes](const StoatMessage &m) { routes->append(u"message "_s + m.id()); });
    QObject::connect(
        router, &EventRouter::typingStarted, context,
        [routes](const QString &channelId) { routes->append(u"typing "_s + channelId); });
    QObject::connect(router, &EventRouter::snapshotEvent, context,
                     [routes](EventRouter::SnapshotChange kind) {
                         // The kind is recorded as its number. The expected text is built with the
                         // same cast, so renumbering the enum does not break the test.
                         routes->append(u"snapshot "_s + QString::number(int(kind)));
                     });
}

// Returns the first argument of up to count recorded signals. A spy with fewer entries gives a
// shorter list, which fails the comparison instead of reading past the end; later entries are
// ignored, since attempts may go on while a test polls.
QList<int> waits(const QSignalSpy &spy, int count)
{
    QList<int> list;
    for (int i = 0; i < count && i < spy.size(); ++i)
        list.append(spy.at(i).at(0).toInt());
    return list;
}

// Returns with the link up, not just with the login accepted: after login alone the state can
// still be connecting, and frames sent then would have no ready receiver.
void signIn(SessionFixture &f)
{
    QVERIFY(QCoro::waitFor(
        f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
    QVERIFY(f.waitConnected());
}

} // namespace

class TestSessionLink : public QObject
{
    Q_OBJECT

private slots:
    void eventsArePublishedInOrder()
    {
        SessionFixture f;
        QStringList routes;
        // Recording starts before the sign-in, so an event routed by the sign-in itself would also
        // show up in the list compared below.
        recordRoutes(f.state->events(), this, &routes);
        signIn(f);
        const json::object typing { { "type", "ChannelStartTyping" },
                                    { "id", "c1" },
                                    { "user", "u2" } };
        f.link.send(json::object { { "type", "Message" }, { "_id", "m1" }, { "channel", "c1" } });
        f.link.send(typing);
        // The same frame twice on purpose: repeated events must be passed on one by one and not
        // merged.
        f.link.send(typing);
        f.link.send(json::object { { "type", "UserUpdate" }, { "id", "u2" } });

        const QString userUpdate
            = u"snapshot "_s + QString::number(int(EventRouter::SnapshotChange::userUpdate));
        QTRY_COMPARE(routes.size(), 4);
        QCOMPARE(routes,
                 (QStringList { u"message m1"_s, u"typing c1"_s, u"typing c1"_s, userUpdate }));
    }

    // The published schema's member names reach the controllers: the typing
    // channel as "id", the wiped user as a single "user_id".
    void publishedSchemaReachesTheControllers()
    {
        SessionFixture f;
        signIn(f);
        f.link.send(json::object { { "type", "UserRelationship" },
                                   { "user",
                                     json::object { { "_id", "u2" },
                                                    { "username", "bob" },
                                                    { "relationship", "Friend" } } } });
        f.link.send(
            json::object { { "type", "ChannelStartTyping" }, { "id", "c1" }, { "user", "u2" } });
        // Both effects are awaited before the wipe is sent. Otherwise the last check could pass
        // merely because the friend had not been entered yet.
        QTRY_COMPARE(f.state->friends()->relationship(u"u2"_s), u"Friend"_s);
        QTRY_COMPARE(f.state->typing()->activeTypers(u"c1"_s), QStringList { u"u2"_s });

        f.link.send(
            json::object { { "type", "UserPlatformWipe" }, { "user_id", "u2" }, { "flags", 0 } });
        QTRY_VERIFY(!f.state->friends()->relationships().contains(u"u2"_s));
    }

    // The server's "Logout" ends the session and is not passed on; an
    // unauthorised answer arriving with it ends nothing more.
    void logoutFrameEndsTheSessionOnce()
    {
        SessionFixture f;
        signIn(f);
        // The snapshot file has to exist first, or its absence after the logout would prove
        // nothing.
        QTRY_VERIFY(QFile::exists(f.cacheFile()));
        int signOuts = 0;
        // Counts each state change that is seen while signed out, so a second sign-out raises the
        // number even if it alters nothing else.
        connect(&f.auth(), &AuthController::stateChanged, &f.auth(), [&] {
            if (!f.authState().signedIn())
                ++signOuts;
        });
        // The answer is held back for 150 ms so that the request is still open when the logout
        // frame ends the session.
        f.server.respond("GET", QStringLiteral("/api/users/@me"),
                         StandinReply::error(401, "Unauthorized").after(150));
        bool refreshed = true;
        bool refreshDone = false;
        // The lambda takes parameters instead of captures: a coroutine keeps its parameters in its
        // own frame, while captures would vanish with this temporary lambda at the end of the
        // statement. The task is not awaited, so the test goes on while the request is pending.
        [](AuthController *auth, bool *result, bool *done) -> QCoro::Task<void> {
            *result = co_await auth->refreshSelf();
            *done = true;
        }(&f.auth(), &refreshed, &refreshDone);

        f.link.send(json::object { { "type", "Logout" } });
        QTRY_VERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QVERIFY(!QFile::exists(f.cacheFile()));
        QVERIFY(!f.state->ready());
        QCOMPARE(f.state->connectionState(), WsStatus::disconnected);
        QVERIFY(!f.state->stoatClient()->token());

        // Anything written now would be cleared by a second sign-out.
        f.storeValue(storage_keys::sessionJson, QStringLiteral("marker"));
        QTRY_VERIFY(refreshDone);
        QVERIFY(!refreshed);
        QCOMPARE(f.stored(storage_keys::sessionJson),
                 std::optional<QString>(QStringLiteral("marker")));
        QCOMPARE(signOuts, 1);
        // No reconnection after the end of the session.
        QTest::qWait(100);
        QCOMPARE(f.server.webSocketsOpened(), 1);
    }

    // Here the request itself discovers the end of the session, with no frame from the server. The
    // sign-out is complete when refreshSelf returns, so the checks do not poll; only the server's
    // view of the closed socket may lag.
    void unauthorisedAnswerEndsTheSession()
    {
        SessionFixture f;
        signIn(f);
        f.session.revoke(f.session.issuedTokens().last());
        QVERIFY(!QCoro::waitFor(f.auth().refreshSelf()));
        QVERIFY(!f.authState().signedIn());
        QVERIFY(!f.stored(storage_keys::sessionJson));
        QCOMPARE(f.state->connectionState(), WsStatus::disconnected);
        QTRY_COMPARE(f.server.webSocketsClosed(), 1);
    }

    // An expiry reported after the user has signed out must find nothing to do. The marker would
    // disappear if the stored session were cleared again, and the spy would catch a repeated state
    // change.
    void nothingEndsTwiceAfterSignOut()
    {
        SessionFixture f;
        signIn(f);
        QCoro::waitFor(f.auth().logout());
        f.storeValue(storage_keys::sessionJson, QStringLiteral("marker"));
        QSignalSpy changes(&f.auth(), &AuthController::stateChanged);
        QCoro::waitFor(f.auth().handleSessionExpired());
        QCOMPARE(f.stored(storage_keys::sessionJson),
                 std::optional<QString>(QStringLiteral("marker")));
        QCOMPARE(changes.count(), 0);
        // Without a session, a refresh answers false.
        QVERIFY(!QCoro::waitFor(f.auth().refreshSelf()));
    }

    // A dropped link waits 1 s before the first attempt, then 4, 16, 30 and
    // 30 s after each further failure; a Ready starts the table again.
    void backOffAfterADroppedLink()
    {
        SessionFixture f;
        signIn(f);
        QSignalSpy retries(&f.auth(), &AuthController::retryStarted);
        // No issued token matches this one, so each new attempt is refused. It is set before the
        // sockets are closed, or the first attempt could succeed and end the series early.
        f.link.acceptedToken = QStringLiteral("no-such-token");
        f.server.closeWebSockets();
        // The five waits add up to 81 s but have to be reported within 10 s, so the fixture must
        // run its retries faster than the seconds it announces.
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 5, 10000);
        QCOMPARE(waits(retries, 5), (QList<int> { 1, 4, 16, 30, 30 }));
        // Failed attempts alone never end the session: the user stays signed in while the link
        // keeps trying.
        QVERIFY(f.authState().signedIn());

        // The next attempt succeeds; the following drop starts from 1 s again.
        f.link.acceptedToken.clear();
        QVERIFY(f.waitConnected());
        // Drops the waits recorded so far, including those of attempts made after the fifth. This
        // has to come before the next drop, so that the first entry is that drop's own wait.
        retries.clear();
        f.link.acceptedToken = QStringLiteral("no-such-token");
        f.server.closeWebSockets();
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 2, 10000);
        QCOMPARE(waits(retries, 2), (QList<int> { 1, 4 }));
    }

    // A start whose first attempt fails waits 2, 8, then 30 s.
    void backOffAfterAFailedStart()
    {
        // Both the user request and the link fail here, yet restore keeps the stored session. This
        // start has a table of its own, beginning at 2 s where a dropped link begins at 1 s.
        SessionFixture f;
        f.storeValidSession();
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::dropped());
        f.link.acceptedToken = QStringLiteral("no-such-token");
        QSignalSpy connection(f.state.get(), &AppState::connectionStateChanged);
        QSignalSpy retries(&f.auth(), &AuthController::retryStarted);
        QCoro::waitFor(f.auth().restore());
        QVERIFY(f.authState().signedIn());
        QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 4, 10000);
        QCOMPARE(waits(retries, 4), (QList<int> { 2, 8, 30, 30 }));
        QVERIFY(f.state->connectionState() != WsStatus::connected);
        // Two changes for each of the four waits make 4 x 2 = 8, so the state has to move with the
        // attempts and not stay put.
        QVERIFY(connection.count() >= 8);
    }

    // The own user comes from the snapshot when it could not be fetched.
    void ownUserFromTheSnapshot()
    {
        SessionFixture f;
        f.storeValidSession();
        f.storeValue(storage_keys::selfPresence, QStringLiteral("Invisible"));
        f.server.respond("GET", QStringLiteral("/api/users/@me"), StandinReply::dropped());
        QCoro::waitFor(f.auth().restore());
        // Signed in without a user: the request failed and the snapshot has not been applied yet.
        // Checked before waiting for the link, which fills the gap.
        QVERIFY(!f.authState().user());
        QVERIFY(f.waitConnected());
        QTRY_VERIFY(f.authState().user());
        QCOMPARE(f.authState().user()->username(), QStringLiteral("alice"));
        // The presence kept in storage has to end up on the user taken from the snapshot as well.
        QCOMPARE(f.authState().user()->presence(),
                 std::optional<QString>(QStringLiteral("Invisible")));
    }

    void refreshReadyBringsANewSnapshot()
    {
        SessionFixture f;
        signIn(f);
        json::object frame = zuvo::testing::sampleReadyFrame();
        frame["servers"] = json::array {};
        // Used for the next connection. An empty server list tells the new snapshot from the one
        // received at sign-in.
        f.link.readyFrame = frame;
        QCoro::waitFor(f.auth().refreshReady());
        QVERIFY(f.state->ready()->servers().isEmpty());
        // The refresh works by opening a second connection. It returns only once the new snapshot
        // is in place, so these checks need no polling.
        QCOMPARE(f.server.webSocketsOpened(), 2);
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
    }

    // Login returns while the first attempt is under way, and the refresh must join that attempt.
    // A second one would show as another socket or another "Authenticate" frame; the short wait
    // gives it time to appear.
    void refreshReadyDuringAnAttemptStartsNoOther()
    {
        SessionFixture f;
        QVERIFY(QCoro::waitFor(
            f.auth().login(f.server.host(), SessionFixture::email, SessionFixture::password)));
        QCOMPARE(f.state->connectionState(), WsStatus::connecting);
        QCoro::waitFor(f.auth().refreshReady());
        QVERIFY(f.waitConnected());
        QTest::qWait(50);
        QCOMPARE(f.server.webSocketsOpened(), 1);
        QCOMPARE(f.link.received("Authenticate").size(), 1);
    }

    void reconnectIfDownPingsAHealthyLink()
    {
        SessionFixture f;
        signIn(f);
        // The fixture's clock is moved by hand, so silence can be simulated without waiting. After
        // 10 s the link still counts as healthy and gets a ping on the same socket.
        f.clockMs += 10'000;
        QCoro::waitFor(f.auth().reconnectIfDown());
        QTRY_COMPARE(f.link.received("Ping").size(), 1);
        QTest::qWait(50);
        QCOMPARE(f.server.webSocketsOpened(), 1);
        QCOMPARE(f.link.received().size(), 2); // "Authenticate" and the ping

        // Silent for longer than the stale limit: a new connection.
        f.clockMs += 46'000;
        QCoro::waitFor(f.auth().reconnectIfDown());
        QCOMPARE(f.server.webSocketsOpened(), 2);
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
    }

    void reconnectIfDownAfterADrop()
    {
        // With the automatic retry this far off, the second connection below can only come from
        // the explicit call.
        SessionFixture f(std::chrono::milliseconds(10'000)); // no retry fires by itself here
        signIn(f);
        f.server.closeWebSockets();
        QTRY_COMPARE(f.state->connectionState(), WsStatus::disconnected);
        QCoro::waitFor(f.auth().reconnectIfDown());
        // Compared without polling: reconnectIfDown finishes only when the link is connected
        // again.
        QCOMPARE(f.state->connectionState(), WsStatus::connected);
        QCOMPARE(f.server.webSocketsOpened(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSessionLink)
#include "tst_session_link.moc"
