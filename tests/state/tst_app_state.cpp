/*
 * Builds a bare AppState over in-memory storage and drives it by direct calls, with no server to
 * answer. The tests check its starting values, what a host change replaces and what it keeps, how
 * routed events and set snapshots become signals, and what QML sees of the object. Results are
 * read straight after each call, so the setters and the router have to act synchronously. The
 * static instance pointer outlives a single test, so the test that sets it also resets it.
 */
#include "offline_session.h"
#include "qml_harness.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using zuvo::AppState;
using zuvo::InstanceConfig;
using zuvo::NetworkFactory;
using zuvo::ReadyData;
using zuvo::SafeStorage;
using zuvo::WsStatus;
using zuvo::testing::QmlHarness;
namespace json = boost::json;

class TestAppState : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppState> makeState(const QString &host = QStringLiteral("127.0.0.1:1"))
    {
        return zuvo::testing::offlineSession(SafeStorage::inMemory(), host);
    }

private slots:
    void startsSignedOutWithNothingPublished()
    {
        auto state = makeState();
        QCOMPARE(state->instanceConfig().host(), QStringLiteral("127.0.0.1:1"));
        QVERIFY(state->eventClient());
        QCOMPARE(state->eventClient()->config(), state->instanceConfig());
        QVERIFY(state->auth());
        QVERIFY(!state->auth()->state().signedIn());
        QVERIFY(!state->ready());
        QCOMPARE(state->connectionState(), WsStatus::disconnected);
    }

    // A new host brings a new link and points the one HTTP client at it;
    // the same host changes nothing.
    void newHostBuildsNewClientsOnce()
    {
        auto state = makeState();
        QSignalSpy configSpy(state.get(), &AppState::instanceConfigChanged);
        QSignalSpy linkSpy(state.get(), &AppState::eventClientChanged);
        zuvo::EventClient *first = state->eventClient();
        zuvo::StoatClient *client = state->stoatClient();
        // Set only so that the last check can show the token being dropped: a token belongs to the
        // host that issued it.
        client->setToken(QStringLiteral("tok"));

        // A newly built config with an equal host counts as no change, so the comparison is by
        // value.
        state->setInstanceConfig(InstanceConfig(QStringLiteral("127.0.0.1:1")));
        QCOMPARE(configSpy.count(), 0);
        QCOMPARE(state->eventClient(), first);

        state->setInstanceConfig(InstanceConfig(QStringLiteral("127.0.0.1:2")));
        QCOMPARE(configSpy.count(), 1);
        QCOMPARE(linkSpy.count(), 1);
        QVERIFY(state->eventClient() != first);
        QCOMPARE(state->eventClient()->config().host(), QStringLiteral("127.0.0.1:2"));
        // The HTTP client keeps its address through the move, so objects holding a reference to it
        // stay valid.
        QCOMPARE(state->stoatClient(), client);
        QCOMPARE(client->config().host(), QStringLiteral("127.0.0.1:2"));
        QVERIFY(!client->token());
    }

    // Equal events each reach the listeners; one that connects late sees
    // only what comes after it.
    void everyEventIsDelivered()
    {
        auto state = makeState();
        const json::object typing { { "type", "ChannelStartTyping" },
                                    { "id", "c1" },
                                    { "user", "u1" } };
        QSignalSpy early(state->events(), &zuvo::EventRouter::typingStarted);

        state->events()->route(typing);
        // Connected after the first event has been routed, so this spy counts one event where the
        // early one counts two.
        QSignalSpy late(state->events(), &zuvo::EventRouter::typingStarted);
        state->events()->route(typing);

        QCOMPARE(early.count(), 2);
        QCOMPARE(late.count(), 1);
        QCOMPARE(late.at(0), (QVariantList { QStringLiteral("c1"), QStringLiteral("u1") }));
    }

    void eachSnapshotIsOneChange()
    {
        auto state = makeState();
        QSignalSpy spy(state.get(), &AppState::readyChanged);
        ReadyData ready;
        ready.users.append(json::object { { "_id", "u1" } });
        state->setReady(ready);
        // Clearing the snapshot is a change too, which makes two signals in all.
        state->setReady(std::nullopt);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!state->ready());

        QSignalSpy connection(state.get(), &AppState::connectionStateChanged);
        state->setConnectionState(WsStatus::connecting);
        // The repeated status emits nothing: two calls, one signal.
        state->setConnectionState(WsStatus::connecting);
        QCOMPARE(connection.count(), 1);
    }

    // QML gets the object C++ built, and never takes it over.
    void qmlSingletonIsTheBuiltInstance()
    {
        auto state = makeState();
        // Must come before the engine creates the component, because the bindings read the
        // singleton at creation.
        AppState::setInstance(state.get());
        {
            QmlHarness harness;
            QQmlComponent component(&harness.engine());
            // The last comparison in `down` guards the enum: if the names did not resolve in QML,
            // both sides would be undefined and the property would turn out false.
            component.setData(
                "import QtQml\nimport Zuvo\nQtObject { property var s: AppState; "
                "property var client: AppState.stoatClient; "
                "property string host: AppState.instanceConfig.host; "
                "property bool signedIn: AppState.auth.state.signedIn; "
                "property bool down: AppState.connectionState === WsLink.WsStatus.disconnected "
                "&& WsLink.WsStatus.connected !== WsLink.WsStatus.connecting }",
                QUrl());
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("s").value<QObject *>(), state.get());
            QCOMPARE(object->property("client").value<QObject *>(), state->stoatClient());
            QCOMPARE(object->property("host").toString(), QStringLiteral("127.0.0.1:1"));
            QCOMPARE(object->property("signedIn").toBool(), false);
            QCOMPARE(object->property("down").toBool(), true);
            ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        }
        // Checked after the engine is gone, which must neither delete nor unset the object.
        QVERIFY(AppState::instance() == state.get());
        // The state dies with this function, so the static pointer is cleared first.
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestAppState)
#include "tst_app_state.moc"
