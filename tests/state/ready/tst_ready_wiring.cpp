/*
 * Checks on a whole AppState that a snapshot passed to setReady() reaches the derived users, and
 * that an event sent through the router comes back as a changed snapshot.
 */
#include "offline_session.h"
#include "ready_fixture.h"
#include "state/app_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using zuvo::testing::jsonObject;
using zuvo::testing::readyFixture;

// The session scope carries the snapshot through the derived state, and
// its sync applies the events it publishes.
class TestReadyWiring : public QObject
{
    Q_OBJECT

private slots:
    void snapshotAndEventsReachTheDerivedState()
    {
        const std::unique_ptr<AppState> session = zuvo::testing::offlineSession();
        AppState &state = *session;
        QSignalSpy ready(&state, &AppState::readyChanged);
        QSignalSpy users(state.derived(), &DerivedState::usersChanged);

        // The sync exists with the scope, before any screen asks for it.
        QVERIFY(state.readySync());
        state.setReady(readyFixture());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(users.count(), 1);
        QVERIFY(state.hasReady());
        QCOMPARE(
            state.derived()->users().keys(),
            (QStringList { QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3") }));
        QVERIFY(!state.derived()->users().value(QStringLiteral("u2")).online());

        // Goes through the session's router instead of straight into the sync, so this also covers
        // the connection between the two.
        state.events()->route(jsonObject(R"({"type":"Presence","id":"u2","online":true})"));
        // One signal came from setReady(), the second from the snapshot that the sync published
        // for the event.
        QCOMPARE(ready.count(), 2);
        QVERIFY(state.derived()->users().value(QStringLiteral("u2")).online());
        // Index 1 is u2, so the change is in the snapshot itself and not just in the derived view.
        QCOMPARE(state.ready()->toReadyData().users.at(1).at("online"), boost::json::value(true));

        state.setReady(std::nullopt);
        QVERIFY(!state.hasReady());
        QVERIFY(state.derived()->users().isEmpty());
    }
};

QTEST_MAIN(TestReadyWiring)
#include "tst_ready_wiring.moc"
